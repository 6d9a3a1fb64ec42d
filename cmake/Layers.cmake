# The layers of the code, kept by the build itself.
#
# Each folder of the program's code is one layer and one library, and uses
# only the folders that the order (rc_layer, in the top CMakeLists.txt) gives
# it. The build holds every layer to that order in four ways, each marked
# "Catches:" below with what only it sees (README, *Layout of the code*):
#
# - Each layer compiles in a view of its own (build/PRESET/views/FOLDER/):
#   links to its own files and to the headers of the folders it may use, and
#   for each header of any other folder, and each Windows header in a core
#   folder, a stand-in whose #error names the rule that the include breaks.
# - Configuring checks the tree's shape, so that all code is in the views.
# - Each header compiles alone in its layer's view (NAME_headers).
# - Each library links alone with those below it (NAME_links_alone).
#
# Not caught: an include by a full path, or one that climbs out of the view;
# a call through a bare declaration into a folder below that the layer may
# not use, where a folder that it uses brings that folder's library along.

# The checks beyond the views: a build that another build with the same
# compiler checks already (the sanitized one) may leave them out.
option(RC_CHECK_LAYERS "Compile each header alone, and link each library alone" ON)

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

function(_rc_kind_of file out)
    get_filename_component(ending "${file}" LAST_EXT)
    string(TOLOWER "${ending}" ending)
    if(ending IN_LIST RC_HEADER_ENDINGS)
        set(${out} header PARENT_SCOPE)
    elseif(ending IN_LIST RC_SOURCE_ENDINGS)
        set(${out} source PARENT_SCOPE)
    else()
        set(${out} other PARENT_SCOPE)
    endif()
endfunction()

# rc_check_tree(ROOT [OTHER_FOLDERS FOLDER...]): the root holds no source, and
# each of its folders that holds code is a layer or one of OTHER_FOLDERS (the
# tests). Build folders and hidden ones are passed over.
# Catches: code in no layer, which no view would hold to the order.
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
                _rc_kind_of("${file}" kind)
                if(NOT kind STREQUAL "other")
                    message(SEND_ERROR "${entry}/: a folder of code that has no place among the layers "
                                       "(${file}): give it one in the order")
                    break()
                endif()
            endforeach()
        else()
            _rc_kind_of("${entry}" kind)
            if(NOT kind STREQUAL "other")
                message(SEND_ERROR "${entry}: a source at the root, in no layer: move it into its layer's folder")
            endif()
        endif()
    endforeach()
endfunction()

# The headers and sources of a layer's folder, relative to it, found once.
# Catches: a file of another kind, or not a regular one (a link brings in another folder's file).
function(_rc_files_of folder headers sources)
    get_property(listed GLOBAL PROPERTY RC_HEADERS_OF_${folder} SET)
    if(NOT listed)
        set(root "${PROJECT_SOURCE_DIR}/${folder}")
        file(GLOB_RECURSE files RELATIVE "${root}" CONFIGURE_DEPENDS "${root}/*")
        list(REMOVE_ITEM files CMakeLists.txt)
        set(found_header "")
        set(found_source "")
        foreach(file IN LISTS files)
            _rc_kind_of("${file}" kind)
            if(kind STREQUAL "other")
                message(SEND_ERROR "${folder}/${file}: neither a header nor a source: a layer's folder holds only code")
            else()
                list(APPEND found_${kind} "${file}")
            endif()
        endforeach()
        execute_process(COMMAND find "${folder}" ! -type f ! -type d WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                        OUTPUT_VARIABLE irregular)
        string(REGEX MATCHALL "[^\n]+" irregular "${irregular}")
        foreach(path IN LISTS irregular)
            message(SEND_ERROR "${path}: not a regular file (a link, a fifo): a layer's folder holds only "
                               "its own files, each in its place")
        endforeach()
        set_property(GLOBAL PROPERTY RC_HEADERS_OF_${folder} "${found_header}")
        set_property(GLOBAL PROPERTY RC_SOURCES_OF_${folder} "${found_source}")
    endif()
    get_property(found GLOBAL PROPERTY RC_HEADERS_OF_${folder})
    set(${headers} "${found}" PARENT_SCOPE)
    get_property(found GLOBAL PROPERTY RC_SOURCES_OF_${folder})
    set(${sources} "${found}" PARENT_SCOPE)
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

# Makes the view of `folder` anew, in real folders (a linked folder would let
# "view/files/../renderer" lead back into the source tree).
# Catches: an include of a folder the layer may not use, however written; a Windows header in the core.
function(_rc_make_view view folder)
    get_property(layers GLOBAL PROPERTY RC_LAYERS)
    if(NOT folder IN_LIST layers)
        message(FATAL_ERROR "${folder}/: a folder of code that has no place among the layers: give it one in the order")
    endif()
    file(REMOVE_RECURSE "${view}")
    get_property(uses GLOBAL PROPERTY RC_LAYER_USES_${folder})
    list(JOIN uses "/, " given)
    string(REGEX REPLACE ", ([^,]+)$" " and \\1" given "only ${given}/")
    if(NOT uses)
        set(given "none of the others")
    endif()
    set(order "the order of the layers, rc_layer in CMakeLists.txt,")
    foreach(shown IN LISTS layers)
        _rc_files_of(${shown} headers sources)
        if(shown STREQUAL folder)
            list(APPEND headers ${sources})
        endif()
        foreach(file IN LISTS headers)
            set(place "${view}/${shown}/${file}")
            if(shown STREQUAL folder OR shown IN_LIST uses)
                get_filename_component(inside "${place}" DIRECTORY)
                file(MAKE_DIRECTORY "${inside}")
                file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${shown}/${file}" "${place}" SYMBOLIC)
            else()
                file(WRITE "${place}" "#error ${folder}/ may not include ${shown}/${file}: ${order} gives ${folder}/ ${given}\n")
            endif()
        endforeach()
    endforeach()
    get_property(core GLOBAL PROPERTY RC_LAYER_CORE_${folder})
    if(core)
        foreach(header IN LISTS RC_WINDOWS_HEADERS)
            file(WRITE "${view}/${header}" "#error ${folder}/ may not include <${header}>: ${order} "
                                           "makes ${folder}/ a core folder, which has no Windows headers\n")
        endforeach()
    endif()
endfunction()

# Compiles `target`'s SOURCES, files of `folder`, from their places in the
# folder's view, which is its only way into the source tree; and each header
# of the folder alone, in a target of its own (TARGET_headers).
function(rc_compile_in_view target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES")
    set(view "${PROJECT_BINARY_DIR}/views/${folder}")
    _rc_make_view("${view}" ${folder})
    _rc_files_of(${folder} headers sources)
    # Catches: a source that no view would compile.
    foreach(source IN LISTS sources)
        if(NOT source IN_LIST arg_SOURCES)
            message(SEND_ERROR "${folder}/${source}: a source that its layer does not build: "
                               "add it to the layer's sources in its CMakeLists.txt")
        endif()
    endforeach()
    list(TRANSFORM arg_SOURCES PREPEND "${view}/${folder}/")
    target_sources(${target} PRIVATE ${arg_SOURCES})

    # Catches: a header that breaks its folder's rule where only layers above include it.
    set(targets ${target})
    if(headers AND RC_CHECK_LAYERS)
        set(units "")
        foreach(header IN LISTS headers)
            set(unit "${PROJECT_BINARY_DIR}/header-units/${folder}/${header}.cpp")
            file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${folder}/${header}\"\n")
            list(APPEND units "${unit}")
        endforeach()
        add_library(${target}_headers OBJECT ${units})
        list(APPEND targets ${target}_headers)
    endif()
    foreach(compiled IN LISTS targets)
        target_include_directories(${compiled} PRIVATE "${view}")
        # Named from the source tree's root, as if compiled in place: the
        # same bytes wherever the build folder is.
        target_compile_options(${compiled} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${view}/=>")
    endforeach()
endfunction()

# rc_layer_library(NAME FOLDER SOURCES FILE... [SYSTEM_LIBRARIES LIB...]): the
# library of a layer, compiled in its view, linked with the libraries of the
# folders it may use and the system's SYSTEM_LIBRARIES; and NAME_links_alone,
# which links it whole with only those below it.
function(rc_layer_library name folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;SYSTEM_LIBRARIES")
    add_library(${name} STATIC)
    rc_compile_in_view(${name} ${folder} SOURCES ${arg_SOURCES})
    set_property(GLOBAL PROPERTY RC_LIBRARY_OF_${folder} ${name})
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

    # This library and those below it, each whole, nothing collected away,
    # with the system's libraries they name.
    # Catches: a call to a layer above, which a program of every layer links.
    set(entry "${PROJECT_BINARY_DIR}/links-alone/${name}.cpp")
    file(CONFIGURE OUTPUT "${entry}" CONTENT "int main() { return 0; }\n")
    add_executable(${name}_links_alone "${entry}")
    _rc_layers_below(${folder} below)
    set(whole "$<TARGET_FILE:${name}>")
    set(system ${arg_SYSTEM_LIBRARIES})
    foreach(lower IN LISTS below)
        get_property(library GLOBAL PROPERTY RC_LIBRARY_OF_${lower})
        get_property(libraries GLOBAL PROPERTY RC_SYSTEM_LIBRARIES_OF_${lower})
        list(APPEND whole "$<TARGET_FILE:${library}>")
        list(APPEND system ${libraries})
        add_dependencies(${name}_links_alone ${library})
    endforeach()
    # The libraries as files, not targets: only what is named here is linked.
    target_link_libraries(${name}_links_alone PRIVATE -Wl,--whole-archive ${whole} -Wl,--no-whole-archive ${system})
    target_link_options(${name}_links_alone PRIVATE -Wl,--no-gc-sections)
    set_property(TARGET ${name}_links_alone APPEND PROPERTY LINK_DEPENDS ${whole})
    add_dependencies(${name}_links_alone ${name})
endfunction()
