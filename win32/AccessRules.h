// A file's own access rules (its DACL), as SDDL text, and what of them a new
// file must be given to stand in for it.
#pragma once

#include <windows.h>

#include <string>

// A null access list, which lets everyone do everything, as SDDL writes it.
inline constexpr const wchar_t* NullAccessList = L"D:NO_ACCESS_CONTROL";

// The access rules of the open file, DACL only; empty when they cannot be
// read (the handle lacks READ_CONTROL) or the file system keeps none (FAT).
std::wstring accessRulesOf(HANDLE file);

// What a file made anew beside the old one must be given so that it has the
// old one's rules: a protected list whole, a null list (open to everyone)
// as one; of an unprotected one, only the
// entries set on the file itself, as the system brings the inherited ones
// from the folder again. Empty when there is nothing to give, the usual
// case of a list that holds only inherited entries: the new file inherits
// the same, and the save need not ask for the right to change its rules.
std::wstring rulesToCarryOver(const std::wstring& sddl);

// Gives the open file the rules, as rulesToCarryOver made them. Returns the
// system's error code, ERROR_SUCCESS when they are set.
DWORD setAccessRules(HANDLE file, const std::wstring& sddl);
