# Checks what the compiler read for a layer's objects, from the dependency
# file it wrote beside each: every file but the source must lie in the
# layer's view (or its stand-ins for Windows' headers), or in the compiler's
# own folders. A path
# that names a file in full, or climbs out of the build folder back into the
# source tree, finds a real file, and only this sees it.
#
#     cmake -DARGUMENTS=FILE -P CheckLayerIncludes.cmake
#
# FILE (written by rc_compile_in_view) sets folder, view, units (where the
# headers compiled alone are), objects, working_folder (where the compiler
# ran, for a relative path), source_root, system_folders and stamp, the file
# made when all is well.

cmake_minimum_required(VERSION 3.25)
include("${ARGUMENTS}")
file(REMOVE "${stamp}")

function(_normal path out)
    if(NOT IS_ABSOLUTE "${path}")
        set(path "${working_folder}/${path}")
    endif()
    # Lexically, not through the links: each view's own files are links
    # into the source tree, in real folders.
    cmake_path(NORMAL_PATH path)
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

function(_inside path folder out)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} start)
    if(start STREQUAL "${folder}/")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The file as the project names it: from the source tree's root where it is
# in the tree or in a view, else in full.
function(_shown path out)
    _inside("${path}" "${view}" in_view)
    _inside("${path}" "${units}" in_units)
    _inside("${path}" "${source_root}" in_tree)
    if(in_view)
        file(RELATIVE_PATH path "${view}" "${path}")
    elseif(in_units)
        file(RELATIVE_PATH path "${units}" "${path}")
        string(REGEX REPLACE "\\.cpp$" " (compiled alone)" path "${path}")
    elseif(in_tree)
        file(RELATIVE_PATH path "${source_root}" "${path}")
    endif()
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The prerequisites of a dependency file in make's syntax, the compiled
# source first: a space in a path is "\ ", a "#" is "\#" and a "$" is "$$".
function(_read_dependencies depfile out)
    file(READ "${depfile}" text)
    string(ASCII 1 space)
    string(ASCII 2 semicolon)
    string(REGEX REPLACE "\\\\\r?\n" " " text "${text}")
    string(REPLACE "\\ " "${space}" text "${text}")
    string(REPLACE "\\#" "#" text "${text}")
    string(REPLACE "$$" "$" text "${text}")
    string(REPLACE ";" "${semicolon}" text "${text}")
    string(FIND "${text}" ": " colon)
    if(colon LESS 0)
        message(FATAL_ERROR "${depfile}: not a dependency file the compiler wrote")
    endif()
    math(EXPR colon "${colon} + 2")
    string(SUBSTRING "${text}" ${colon} -1 text)
    string(STRIP "${text}" text)
    string(REGEX REPLACE "[ \t\r\n]+" ";" paths "${text}")
    set(found "")
    foreach(path IN LISTS paths)
        string(REPLACE "${space}" " " path "${path}")
        string(REPLACE "${semicolon}" "\;" path "${path}")
        list(APPEND found "${path}")
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(allowed "${view}" "${view}-refusals")
set(compilers_own "")
foreach(folder_of_system IN LISTS system_folders)
    _normal("${folder_of_system}" normal)
    # A system folder that holds the source tree, or lies in it, would let
    # the tree's files in.
    _inside("${source_root}" "${normal}" holds_tree)
    _inside("${normal}" "${source_root}" in_tree)
    if(NOT holds_tree AND NOT in_tree AND NOT normal STREQUAL source_root)
        list(APPEND compilers_own "${normal}")
    endif()
endforeach()

set(refused "")
foreach(object IN LISTS objects)
    get_filename_component(ending "${object}" LAST_EXT)
    if(NOT ending STREQUAL object_ending)
        continue()  # not compiled from C++ (the resources)
    endif()
    if(NOT EXISTS "${object}.d")
        message(FATAL_ERROR "${object}: no dependency file beside it, so what the compiler read is unknown")
    endif()
    _read_dependencies("${object}.d" paths)
    # The compiled source, named as the object is less its ending; not
    # always the first (clang puts its sanitizers' lists before it).
    get_filename_component(source_name "${object}" NAME_WLE)
    set(source "")
    foreach(path IN LISTS paths)
        get_filename_component(name "${path}" NAME)
        if(name STREQUAL source_name)
            _normal("${path}" source)
            break()
        endif()
    endforeach()
    if(NOT source)
        message(FATAL_ERROR "${object}.d: does not name the source ${source_name}")
    endif()
    _shown("${source}" source_shown)
    foreach(path IN LISTS paths)
        _normal("${path}" path)
        if(path STREQUAL source)
            continue()
        endif()
        set(ok FALSE)
        foreach(place IN LISTS allowed)
            _inside("${path}" "${place}" ok)
            if(ok)
                break()
            endif()
        endforeach()
        _inside("${path}" "${source_root}" in_tree)
        if(NOT ok AND NOT in_tree)
            foreach(place IN LISTS compilers_own)
                _inside("${path}" "${place}" ok)
                if(ok)
                    break()
                endif()
            endforeach()
        endif()
        if(NOT ok)
            _shown("${path}" shown)
            string(CONCAT line "${source_shown}: reads ${shown}, outside the view of ${folder}/: "
                              "an include by a full path, or one that climbs out of the build folder")
            list(APPEND refused "${line}")
        endif()
    endforeach()
endforeach()

# Each refusal on a line of its own, unwrapped, as a compiler names a file.
if(refused)
    list(REMOVE_DUPLICATES refused)
    foreach(line IN LISTS refused)
        message(NOTICE "${line}")
    endforeach()
    message(FATAL_ERROR "${folder}/ may include only the files of its view, by their names in it (\"FOLDER/NAME.h\")")
endif()
file(TOUCH "${stamp}")
