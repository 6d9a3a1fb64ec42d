# The layers of the code, kept by the build itself.
#
# Each folder of the program's code is one layer and one library, and uses
# only the folders that the order (rc_layer, in the top CMakeLists.txt) gives
# it. The build holds every layer to that order in these ways:
#
# - Each layer is compiled in a view of its own: a folder of the build that
#   holds, file by file, links to its own files and to the headers of the
#   folders it may use, in real folders, and nothing else. An include of any
#   other folder, however it is written (a macro, a comment or a line
#   continuation in the line, #import, a path that climbs with ".."), finds
#   no file, and the compiler names the file that tried. A core folder also
#   meets a stand-in for each Windows header, which refuses to compile.
# - What the compiler read for each object, as its dependency file lists it,
#   lies in the view or in the compiler's own folders (NAME_includes,
#   CheckLayerIncludes.cmake): an include by a full path, or one that climbs
#   out of the build folder back into the source tree, finds a file beyond
#   any view, and this names it.
# - Each header compiles on its own, in its layer's view.
# - Each symbol a library needs from another comes from a folder it may use
#   (NAME_calls, CheckLayerCalls.cmake, from what nm lists): a call to a
#   layer below that it may not use, made through a bare declaration, would
#   link, as a folder it uses brings that layer along.
# - Each library links alone into a small program, whole, with the libraries
#   below it and nothing else, so that a call to a layer above it, or to
#   nothing at all, is an undefined reference that names its file.
#
# Configuring also checks the tree: every file in a layer's folder is a header
# or a source, every source is built by its layer, and the root holds no
# source and no folder of code that has no place in the order.
#
# The check of what the compiler read takes the dependency files that only
# the Makefile generators keep (the presets' choice); with another generator
# it is left out, and configuring says so.

# The checks beyond the views: a build that another build with the same
# compiler checks already (the sanitized one) may leave them out.
option(RC_CHECK_LAYERS "Check each header alone, what the compiler read, whom each library calls, and each library linked alone" ON)

# The scripts of the checks, beside this file.
set(RC_LAYER_CHECKS "${CMAKE_CURRENT_LIST_DIR}")

set(RC_HEADER_ENDINGS .h .hh .hpp .hxx .h++ .inl .ipp .tcc .tpp .inc)
set(RC_SOURCE_ENDINGS .cpp .cc .cxx .c++ .c)
# What a core folder may not include: Windows' own headers.
set(RC_WINDOWS_HEADERS windows.h winbase.h windef.h winnt.h winreg.h winuser.h shlobj.h shellapi.h aclapi.h
                       sddl.h commctrl.h objbase.h)

# rc_layer(FOLDER [USES FOLDER...] [CORE]): the folder's place in the order,
# the folders below it that it may use. A core folder has no Windows headers.
function(rc_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "CORE" "" "USES")
    set_property(GLOBAL APPEND PROPERTY RC_LAYERS ${folder})
    set_property(GLOBAL PROPERTY RC_LAYER_USES_${folder} ${arg_USES})
    set_property(GLOBAL PROPERTY RC_LAYER_CORE_${folder} ${arg_CORE})
endfunction()

function(_rc_has_code_ending file out)
    get_filename_component(ending "${file}" LAST_EXT)
    string(TOLOWER "${ending}" ending)
    if(ending IN_LIST RC_HEADER_ENDINGS OR ending IN_LIST RC_SOURCE_ENDINGS)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# rc_check_tree(ROOT [OTHER_FOLDERS FOLDER...]): the root holds no source, and
# each of its folders that holds code is a layer or one of OTHER_FOLDERS (the
# tests, the benchmarks). Build folders and hidden ones are passed over.
function(rc_check_tree root)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "OTHER_FOLDERS")
    get_property(layers GLOBAL PROPERTY RC_LAYERS)
    file(GLOB entries RELATIVE "${root}" "${root}/*")
    foreach(entry IN LISTS entries)
        set(path "${root}/${entry}")
        if(entry MATCHES "^\\." OR entry IN_LIST layers OR entry IN_LIST arg_OTHER_FOLDERS)
            continue()
        endif()
        if(IS_DIRECTORY "${path}")
            if(entry MATCHES "^(build|dist)" OR EXISTS "${path}/CMakeCache.txt")
                continue()
            endif()
            file(GLOB_RECURSE inside RELATIVE "${root}" "${path}/*")
            foreach(file IN LISTS inside)
                _rc_has_code_ending("${file}" code)
                if(code)
                    message(SEND_ERROR "${entry}/: a folder of code that has no place among the layers "
                                       "(${file}): give it one in the order")
                    break()
                endif()
            endforeach()
        else()
            _rc_has_code_ending("${entry}" code)
            if(code)
                message(SEND_ERROR "${entry}: a source at the root, in no layer: move it into its layer's folder")
            endif()
        endif()
    endforeach()
endfunction()

# The files of a layer's folder, relative to it: its headers, its sources,
# and any file of another kind (which a layer's folder may not hold).
function(_rc_files_of folder headers sources others)
    file(GLOB_RECURSE files RELATIVE "${PROJECT_SOURCE_DIR}/${folder}" CONFIGURE_DEPENDS
         "${PROJECT_SOURCE_DIR}/${folder}/*")
    list(REMOVE_ITEM files CMakeLists.txt)
    set(found_headers "")
    set(found_sources "")
    set(found_others "")
    foreach(file IN LISTS files)
        get_filename_component(ending "${file}" LAST_EXT)
        string(TOLOWER "${ending}" ending)
        if(ending IN_LIST RC_HEADER_ENDINGS)
            list(APPEND found_headers "${file}")
        elseif(ending IN_LIST RC_SOURCE_ENDINGS)
            list(APPEND found_sources "${file}")
        else()
            list(APPEND found_others "${file}")
        endif()
    endforeach()
    set(${headers} "${found_headers}" PARENT_SCOPE)
    set(${sources} "${found_sources}" PARENT_SCOPE)
    set(${others} "${found_others}" PARENT_SCOPE)
endfunction()

# Every folder a layer may use, below it in the order, however far down.
function(_rc_layers_below folder out)
    get_property(uses GLOBAL PROPERTY RC_LAYER_USES_${folder})
    set(below "")
    foreach(used IN LISTS uses)
        _rc_layers_below(${used} further)
        list(APPEND below ${used} ${further})
    endforeach()
    list(REMOVE_DUPLICATES below)
    set(${out} "${below}" PARENT_SCOPE)
endfunction()

# Makes the view of `folder` anew: its own files, the headers of the folders
# it may use, each a link in a real folder (a linked folder would let
# "view/files/../renderer" lead back into the source tree).
function(_rc_make_view view folder)
    get_property(layers GLOBAL PROPERTY RC_LAYERS)
    if(NOT folder IN_LIST layers)
        message(FATAL_ERROR "${folder}/: a folder of code that has no place among the layers: give it one in the order")
    endif()
    file(REMOVE_RECURSE "${view}")
    get_property(uses GLOBAL PROPERTY RC_LAYER_USES_${folder})
    foreach(shown IN LISTS folder uses)
        _rc_files_of(${shown} headers sources others)
        set(linked ${headers})
        if(shown STREQUAL folder)
            list(APPEND linked ${sources})
        endif()
        foreach(file IN LISTS linked)
            get_filename_component(inside "${view}/${shown}/${file}" DIRECTORY)
            file(MAKE_DIRECTORY "${inside}")
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${shown}/${file}" "${view}/${shown}/${file}" SYMBOLIC)
        endforeach()
    endforeach()
    get_property(core GLOBAL PROPERTY RC_LAYER_CORE_${folder})
    if(core)
        set(refusals "${view}-refusals")
        file(REMOVE_RECURSE "${refusals}")
        foreach(header IN LISTS RC_WINDOWS_HEADERS)
            file(WRITE "${refusals}/${header}"
                 "#error ${folder}/ may not include <${header}>: the core has no Windows headers\n")
        endforeach()
    endif()
endfunction()

# Compiles `target`'s SOURCES, files of `folder`, from their places in the
# folder's view, which is its only way into the source tree; and each header
# of the folder alone, in a target of its own (TARGET_headers); and checks
# what the compiler read for both (TARGET_includes).
function(rc_compile_in_view target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES")
    set(view "${PROJECT_BINARY_DIR}/views/${folder}")
    _rc_make_view("${view}" ${folder})
    _rc_files_of(${folder} headers sources others)
    foreach(source IN LISTS sources)
        if(NOT source IN_LIST arg_SOURCES)
            message(SEND_ERROR "${folder}/${source}: a source that its layer does not build: "
                               "add it to the layer's sources in its CMakeLists.txt")
        endif()
    endforeach()
    foreach(other IN LISTS others)
        message(SEND_ERROR "${folder}/${other}: neither a header nor a source: a layer's folder holds only code")
    endforeach()
    list(TRANSFORM arg_SOURCES PREPEND "${view}/${folder}/")
    target_sources(${target} PRIVATE ${arg_SOURCES})

    # The headers, each compiled alone: a file that includes only it.
    set(units "")
    foreach(header IN LISTS headers)
        set(unit "${PROJECT_BINARY_DIR}/header-units/${folder}/${header}.cpp")
        file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${folder}/${header}\"\n")
        list(APPEND units "${unit}")
    endforeach()
    set(targets ${target})
    if(units AND RC_CHECK_LAYERS)
        add_library(${target}_headers OBJECT ${units})
        list(APPEND targets ${target}_headers)
    endif()
    foreach(compiled IN LISTS targets)
        target_include_directories(${compiled} PRIVATE "${view}")
        if(EXISTS "${view}-refusals")
            target_include_directories(${compiled} PRIVATE "${view}-refusals")
        endif()
        # Named from the source tree's root, as if compiled in place: the
        # same bytes wherever the build folder is.
        target_compile_options(${compiled} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${view}/=>")
    endforeach()
    if(RC_CHECK_LAYERS)
        _rc_check_includes(${target} ${folder} "${view}" ${targets})
    endif()
endfunction()

# The folders the C++ compiler searches of itself, each also at its real
# place and with the folders that the links in it lead to (GCC names a system
# header by its real place, and Debian's MinGW-w64 headers are links into
# another folder), and clang's own folder. Found once.
function(_rc_compilers_folders out)
    get_property(found GLOBAL PROPERTY RC_COMPILERS_FOLDERS)
    if(NOT found)
        foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
            file(REAL_PATH "${folder}" real)
            list(APPEND found "${folder}" "${real}")
            file(GLOB entries "${folder}/*")
            foreach(entry IN LISTS entries)
                if(IS_SYMLINK "${entry}")
                    file(REAL_PATH "${entry}" target)
                    if(NOT IS_DIRECTORY "${target}")
                        get_filename_component(target "${target}" DIRECTORY)
                    endif()
                    list(APPEND found "${target}")
                endif()
            endforeach()
        endforeach()
        # Clang's own files, its sanitizers' lists among them.
        if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-resource-dir OUTPUT_VARIABLE resources
                            OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
            if(status EQUAL 0 AND IS_DIRECTORY "${resources}")
                file(REAL_PATH "${resources}" real)
                list(APPEND found "${resources}" "${real}")
            endif()
        endif()
        list(REMOVE_DUPLICATES found)
        set_property(GLOBAL PROPERTY RC_COMPILERS_FOLDERS "${found}")
    endif()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# NAME_includes: what the compiler read for the objects of the COMPILED
# targets, each file of their dependency files, lies in the view of `folder`
# or in the compiler's own folders (CheckLayerIncludes.cmake).
function(_rc_check_includes name folder view)
    set(compiled ${ARGN})
    if(NOT CMAKE_GENERATOR MATCHES "Makefiles")
        get_property(told GLOBAL PROPERTY RC_INCLUDES_UNCHECKED_TOLD)
        if(NOT told)
            message(STATUS "Layers: what the compiler reads is checked with the Makefile generators only, "
                           "which keep its dependency files: not with ${CMAKE_GENERATOR}")
            set_property(GLOBAL PROPERTY RC_INCLUDES_UNCHECKED_TOLD TRUE)
        endif()
        return()
    endif()
    set(objects "")
    foreach(target IN LISTS compiled)
        list(APPEND objects "$<TARGET_OBJECTS:${target}>")
    endforeach()
    _rc_compilers_folders(system_folders)
    set(checks "${PROJECT_BINARY_DIR}/layer-checks")
    set(stamp "${checks}/${name}.includes")
    set(script "${RC_LAYER_CHECKS}/CheckLayerIncludes.cmake")
    file(GENERATE OUTPUT "${checks}/${name}.includes.cmake" CONTENT
"set(folder \"${folder}\")
set(view \"${view}\")
set(units \"${PROJECT_BINARY_DIR}/header-units\")
set(objects \"${objects}\")
set(working_folder \"${CMAKE_CURRENT_BINARY_DIR}\")
set(source_root \"${PROJECT_SOURCE_DIR}\")
set(system_folders \"${system_folders}\")
set(object_ending \"${CMAKE_CXX_OUTPUT_EXTENSION}\")
set(stamp \"${stamp}\")
")
    add_custom_command(OUTPUT "${stamp}"
                       COMMAND "${CMAKE_COMMAND}" "-DARGUMENTS=${checks}/${name}.includes.cmake" -P "${script}"
                       DEPENDS ${objects} "${checks}/${name}.includes.cmake" "${script}"
                       COMMENT "Checking what ${folder}/ includes" VERBATIM)
    add_custom_target(${name}_includes ALL DEPENDS "${stamp}")
    add_dependencies(${name}_includes ${compiled})
endfunction()

# rc_layer_library(NAME FOLDER SOURCES FILE... [SYSTEM_LIBRARIES LIB...]): the
# library of a layer, compiled in its view, linked with the libraries of the
# folders it may use and the system's SYSTEM_LIBRARIES; NAME_links_alone,
# which links it whole with only those below it; and NAME_calls, which checks
# that what it needs of those below comes from the folders it may use.
function(rc_layer_library name folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;SYSTEM_LIBRARIES")
    add_library(${name} STATIC)
    rc_compile_in_view(${name} ${folder} SOURCES ${arg_SOURCES})
    set_property(GLOBAL PROPERTY RC_LIBRARY_OF_${folder} ${name})
    set_property(GLOBAL PROPERTY RC_SOURCES_OF_${folder} ${arg_SOURCES})
    set_property(GLOBAL PROPERTY RC_SYSTEM_LIBRARIES_OF_${folder} ${arg_SYSTEM_LIBRARIES})

    # Linked with the folders it uses, less those that one of them brings.
    get_property(uses GLOBAL PROPERTY RC_LAYER_USES_${folder})
    set(brought "")
    foreach(used IN LISTS uses)
        _rc_layers_below(${used} further)
        list(APPEND brought ${further})
    endforeach()
    set(used_libraries "")
    foreach(used IN LISTS uses)
        get_property(library GLOBAL PROPERTY RC_LIBRARY_OF_${used})
        if(NOT library)
            message(FATAL_ERROR "${folder}/ uses ${used}/, which has no library yet: add its folder first")
        endif()
        if(NOT used IN_LIST brought)
            list(APPEND used_libraries ${library})
        endif()
    endforeach()
    target_link_libraries(${name} PUBLIC ${used_libraries} ${arg_SYSTEM_LIBRARIES})
    if(NOT RC_CHECK_LAYERS)
        return()
    endif()

    # Linked alone: this library and those below it, each whole, with
    # nothing collected away, and the system's libraries they name.
    _rc_layers_below(${folder} below)
    set(whole "$<TARGET_FILE:${name}>")
    set(system ${arg_SYSTEM_LIBRARIES})
    foreach(lower IN LISTS below)
        get_property(library GLOBAL PROPERTY RC_LIBRARY_OF_${lower})
        get_property(libraries GLOBAL PROPERTY RC_SYSTEM_LIBRARIES_OF_${lower})
        list(APPEND whole "$<TARGET_FILE:${library}>")
        list(APPEND system ${libraries})
    endforeach()
    set(entry "${PROJECT_BINARY_DIR}/links-alone/${name}.cpp")
    file(CONFIGURE OUTPUT "${entry}" CONTENT "int main() { return 0; }\n")
    add_executable(${name}_links_alone "${entry}")
    # The libraries as files, not targets: only what is named here is linked.
    target_link_libraries(${name}_links_alone PRIVATE -Wl,--whole-archive ${whole} -Wl,--no-whole-archive ${system})
    target_link_options(${name}_links_alone PRIVATE -Wl,--no-gc-sections)
    set_property(TARGET ${name}_links_alone APPEND PROPERTY LINK_DEPENDS ${whole})
    add_dependencies(${name}_links_alone ${name} ${used_libraries})
    foreach(lower IN LISTS below)
        get_property(library GLOBAL PROPERTY RC_LIBRARY_OF_${lower})
        add_dependencies(${name}_links_alone ${library})
    endforeach()
    _rc_check_calls(${name} ${folder})
endfunction()

# NAME_calls: each symbol the library of `folder` needs from the others comes
# from a folder it may use (CheckLayerCalls.cmake). A folder that may use
# every one below it needs no such check.
function(_rc_check_calls name folder)
    get_property(uses GLOBAL PROPERTY RC_LAYER_USES_${folder})
    _rc_layers_below(${folder} below)
    set(others ${below})
    list(REMOVE_ITEM others ${uses})
    if(NOT others)
        return()
    endif()
    get_property(sources GLOBAL PROPERTY RC_SOURCES_OF_${folder})
    set(libraries ${name})
    set(arguments "")
    foreach(lower IN LISTS below)
        get_property(library GLOBAL PROPERTY RC_LIBRARY_OF_${lower})
        get_property(lower_sources GLOBAL PROPERTY RC_SOURCES_OF_${lower})
        list(APPEND libraries ${library})
        string(APPEND arguments "set(library_of_${lower} \"$<TARGET_FILE:${library}>\")\n"
                                "set(sources_of_${lower} \"${lower_sources}\")\n")
    endforeach()
    # The demangler beside nm, for the symbols' names as the sources write them.
    get_filename_component(binutils "${CMAKE_NM}" DIRECTORY)
    get_filename_component(nm_name "${CMAKE_NM}" NAME)
    string(REGEX REPLACE "nm$" "c++filt" cxxfilt_name "${nm_name}")
    find_program(RC_CXXFILT NAMES ${cxxfilt_name} c++filt llvm-cxxfilt HINTS "${binutils}")
    if(NOT RC_CXXFILT)
        set(RC_CXXFILT "")
    endif()
    set(checks "${PROJECT_BINARY_DIR}/layer-checks")
    set(stamp "${checks}/${name}.calls")
    set(script "${RC_LAYER_CHECKS}/CheckLayerCalls.cmake")
    file(GENERATE OUTPUT "${checks}/${name}.calls.cmake" CONTENT
"set(folder \"${folder}\")
set(uses \"${uses}\")
set(below \"${below}\")
set(library \"$<TARGET_FILE:${name}>\")
set(sources \"${sources}\")
${arguments}set(nm \"${CMAKE_NM}\")
set(cxxfilt \"${RC_CXXFILT}\")
set(stamp \"${stamp}\")
")
    set(files "")
    foreach(library IN LISTS libraries)
        list(APPEND files "$<TARGET_FILE:${library}>")
    endforeach()
    add_custom_command(OUTPUT "${stamp}"
                       COMMAND "${CMAKE_COMMAND}" "-DARGUMENTS=${checks}/${name}.calls.cmake" -P "${script}"
                       DEPENDS ${files} "${checks}/${name}.calls.cmake" "${script}"
                       COMMENT "Checking whom ${folder}/ calls" VERBATIM)
    add_custom_target(${name}_calls ALL DEPENDS "${stamp}")
    add_dependencies(${name}_calls ${libraries})
endfunction()
