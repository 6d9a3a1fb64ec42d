# Checks whose code a layer's library calls: each symbol that its objects
# need and do not define themselves must come from the library itself, from
# one of the folders it may use, or from none of the project's libraries
# below it (the system's and the standard library's, which its small program
# that links alone then finds). A call into a layer below that it may not
# use, through a bare declaration, links wherever a layer it uses brings that
# layer along; only this sees it.
#
#     cmake -DARGUMENTS=FILE -P CheckLayerCalls.cmake
#
# FILE (written by rc_layer_library) sets folder, uses, library, sources, and
# for each folder in below its library (library_of_FOLDER) and sources
# (sources_of_FOLDER); nm and cxxfilt (empty where there is none), and
# stamp, the file made when all is well.

cmake_minimum_required(VERSION 3.25)
include("${ARGUMENTS}")
file(REMOVE "${stamp}")

# nm's lines in POSIX form, each named by its archive and member:
# "ARCHIVE[MEMBER]: SYMBOL TYPE ...".
function(_symbols out)
    execute_process(COMMAND "${nm}" -A -P ${ARGN} OUTPUT_VARIABLE listed ERROR_VARIABLE complaint
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${nm} ${ARGN}: ${complaint}")
    endif()
    string(REGEX MATCHALL "\\[[^\n]+\\]: [^ \n]+" found "${listed}")
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The source a member of `folder`'s library was compiled from.
function(_source_of member folder out)
    string(REGEX REPLACE "\\.[^.]+$" "" compiled "${member}")
    foreach(source IN LISTS sources_of_${folder})
        get_filename_component(name "${source}" NAME)
        if(name STREQUAL compiled)
            set(${out} "${folder}/${source}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "${folder}/${compiled}" PARENT_SCOPE)
endfunction()

# What each library defines, kept as variables: defined_SYMBOL for the
# library itself and the folders it uses, elsewhere_SYMBOL (the file that
# defines it) for the other folders below it.
set(sources_of_${folder} ${sources})
foreach(shown IN ITEMS ${folder} ${below})
    if(shown STREQUAL folder)
        set(archive "${library}")
    else()
        set(archive "${library_of_${shown}}")
    endif()
    _symbols(definitions -g --defined-only "${archive}")
    foreach(definition IN LISTS definitions)
        string(REGEX MATCH "^\\[(.+)\\]: (.+)$" matched "${definition}")
        set(symbol "${CMAKE_MATCH_2}")
        if(shown STREQUAL folder OR shown IN_LIST uses)
            set("defined_${symbol}" TRUE)
        elseif(NOT DEFINED "elsewhere_${symbol}")
            _source_of("${CMAKE_MATCH_1}" ${shown} defining)
            set("elsewhere_${symbol}" "${defining}")
        endif()
    endforeach()
endforeach()

set(refused "")
set(refused_symbols "")
_symbols(needed -u "${library}")
foreach(need IN LISTS needed)
    string(REGEX MATCH "^\\[(.+)\\]: (.+)$" matched "${need}")
    set(symbol "${CMAKE_MATCH_2}")
    if(DEFINED "defined_${symbol}" OR NOT DEFINED "elsewhere_${symbol}")
        continue()
    endif()
    _source_of("${CMAKE_MATCH_1}" ${folder} needing)
    list(APPEND refused "${needing}|${symbol}|${elsewhere_${symbol}}")
    list(APPEND refused_symbols "${symbol}")
endforeach()

if(refused)
    # The symbols as the source names them, where there is a demangler.
    set(names ${refused_symbols})
    if(cxxfilt)
        execute_process(COMMAND "${cxxfilt}" ${refused_symbols} OUTPUT_VARIABLE demangled RESULT_VARIABLE status)
        string(REGEX REPLACE "\n$" "" demangled "${demangled}")
        string(REPLACE ";" "\\;" demangled "${demangled}")
        string(REPLACE "\n" ";" demangled "${demangled}")
        list(LENGTH demangled count)
        list(LENGTH refused_symbols expected)
        if(status EQUAL 0 AND count EQUAL expected)
            set(names ${demangled})
        endif()
    endif()
    set(lines "")
    foreach(fault name IN ZIP_LISTS refused names)
        string(REPLACE "|" ";" fault "${fault}")
        list(GET fault 0 needing)
        list(GET fault 2 defining)
        string(REGEX MATCH "^[^/]+" defining_folder "${defining}")
        list(APPEND lines "${needing}: uses ${name}, from ${defining}: ${folder}/ may not use ${defining_folder}/")
    endforeach()
    # Each on a line of its own, unwrapped, as a linker names a file.
    list(REMOVE_DUPLICATES lines)
    foreach(line IN LISTS lines)
        message(NOTICE "${line}")
    endforeach()
    list(JOIN uses "/, " named)
    if(named)
        set(named "${named}/")
    else()
        set(named "none of the others")
    endif()
    message(FATAL_ERROR "${folder}/ may use ${named} only: a call through a declaration of its own "
                        "instead of a header is a use all the same")
endif()
file(TOUCH "${stamp}")
