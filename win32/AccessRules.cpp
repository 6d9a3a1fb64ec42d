/*
 * Reads the access list of an open file as SDDL text, cuts such text down to what a new file
 * should be given, and sets it on an open file. The functions share no state: text from
 * accessRulesOf can go through rulesToCarryOver and then to setAccessRules. A null list travels as
 * the marker NullAccessList. The first two answer with empty text when they fail, and
 * setAccessRules with a Windows error code.
 */
#include "win32/AccessRules.h"

#include <aclapi.h>
#include <sddl.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace {

// The descriptors and strings that Windows allocates for the calls below must be released with
// LocalFree.
struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};
using Descriptor = std::unique_ptr<void, LocalFreer>;

Descriptor descriptorFrom(const std::wstring& sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        return nullptr;
    }
    return Descriptor(descriptor);
}

// Only the access list goes into the text; owner and group are left out.
std::wstring sddlOf(PSECURITY_DESCRIPTOR descriptor)
{
    LPWSTR text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text, nullptr)) {
        return {};
    }
    // The returned std::wstring is copied from the buffer before this frees it.
    const std::unique_ptr<wchar_t, LocalFreer> owned(text);
    return text;
}

// The descriptor's list, and whether it is protected from inheritance;
// false for a descriptor without one. A null list (`list` nullptr) lets
// everyone do everything.
bool listOf(PSECURITY_DESCRIPTOR descriptor, PACL& list, bool& isProtected)
{
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    // The call below sets no list when the descriptor has none, so the caller's pointer is cleared
    // first.
    list = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted) || !present ||
        !GetSecurityDescriptorControl(descriptor, &control, &revision)) {
        return false;
    }
    isProtected = (control & SE_DACL_PROTECTED) != 0;
    return true;
}

}  // namespace

std::wstring accessRulesOf(HANDLE file)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return {};
    }
    // The list found below points into this memory, so it must stay owned until the text is made.
    const Descriptor owned(descriptor);
    PACL list = nullptr;
    bool isProtected = false;
    if (!listOf(descriptor, list, isProtected)) {
        return {};
    }
    return list == nullptr ? std::wstring(NullAccessList) : sddlOf(descriptor);
}

// Protected text is returned whole, since none of it depends on the folder. Otherwise only the
// file's own entries are kept: two inherited entries and one explicit give a list of one.
std::wstring rulesToCarryOver(const std::wstring& sddl)
{
    // A null list (open to everyone) stays one: a new file would otherwise
    // take its folder's rules instead.
    if (sddl == NullAccessList) {
        return sddl;
    }
    const Descriptor descriptor = sddl.empty() ? nullptr : descriptorFrom(sddl);
    PACL list = nullptr;
    bool isProtected = false;
    if (!descriptor || !listOf(descriptor.get(), list, isProtected) || list == nullptr) {
        return {};
    }
    if (isProtected) {
        return sddl;
    }
    ACL_SIZE_INFORMATION size{};
    if (!GetAclInformation(list, &size, sizeof size, AclSizeInformation)) {
        return {};
    }
    // The bytes in use cover the list's header and its entries, so a copy with some entries left
    // out fits.
    std::vector<std::byte> room(size.AclBytesInUse);
    auto* explicitOnly = reinterpret_cast<PACL>(room.data());
    if (!InitializeAcl(explicitOnly, static_cast<DWORD>(room.size()), ACL_REVISION_DS)) {
        return {};
    }
    for (DWORD index = 0; index < size.AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(list, index, &entry)) {
            return {};
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // MAXDWORD appends, which keeps the entries in their order; Windows checks them in turn,
        // so the order can decide who gets in.
        if ((header->AceFlags & INHERITED_ACE) == 0 &&
            !AddAce(explicitOnly, ACL_REVISION_DS, MAXDWORD, entry, header->AceSize)) {
            return {};
        }
    }
    // With nothing of the file's own to carry, the answer is empty text, not the text of an empty
    // list, which by itself lets no one in.
    if (explicitOnly->AceCount == 0) {
        return {};
    }
    // This descriptor only points at the list in `room`, which must live until the text is made.
    // It is not marked protected, so setAccessRules lets the folder's rules be inherited again.
    SECURITY_DESCRIPTOR result{};
    if (!InitializeSecurityDescriptor(&result, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&result, TRUE, explicitOnly, FALSE)) {
        return {};
    }
    return sddlOf(&result);
}

// Returns ERROR_SUCCESS or the error; text that yields no list is refused before the file is
// touched.
DWORD setAccessRules(HANDLE file, const std::wstring& sddl)
{
    // A null list is set as it stands, with none of the folder's rules
    // merged into it.
    if (sddl == NullAccessList) {
        return SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                               nullptr, nullptr, nullptr, nullptr);
    }
    const Descriptor descriptor = descriptorFrom(sddl);
    PACL list = nullptr;
    bool isProtected = false;
    if (!descriptor || !listOf(descriptor.get(), list, isProtected) || list == nullptr) {
        return ERROR_INVALID_SECURITY_DESCR;
    }
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    return SetSecurityInfo(file, SE_FILE_OBJECT, which, nullptr, nullptr, list, nullptr);
}
