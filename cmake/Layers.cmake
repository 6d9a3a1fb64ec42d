# The layers of the code, kept by the build itself.
#
# Each folder of the program's code is one layer and one library, and uses
# only the folders that the order (rc_layer, in the top CMakeLists.txt) gives
# it. The build holds every layer to that order in three ways:
#
# - Each layer is compiled in a view of its own: a folder of the build that
#   holds, file by file, links to its own files and to the headers of the
#   folders it may use, in real folders, and nothing else. An include of any
#   other folder, however it is written (a macro, a comment or a line
#   continuation in the line, #import, a path that climbs with ".."), finds
#   no file, and the compiler names the file that tried. (A full path, or
#   one that climbs out of the build folder back into the source tree, is
#   beyond any view: no code here needs either.) A core folder also meets
#   a stand-in for each Windows header, which refuses to compile.
# - Each header compiles on its own, in its layer's view.
# - Each library links alone into a small program, whole, with the libraries
#   below it and nothing else, so that a call to a layer it may not use, made
#   through a bare declaration, is an undefined reference that names its file.
#
# Configuring also checks the tree: every file in a layer's folder is a header
# or a source, every source is built by its layer, and the root holds no
# source and no folder of code that has no place in the order.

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
# of the folder alone, in a target of its own (TARGET_headers).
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
    if(units)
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
endfunction()
