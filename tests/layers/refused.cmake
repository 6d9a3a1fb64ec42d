# Builds the tree of faults beside this script with the program's own layer
# rules and one of the project's compilers, and checks that the compiler or
# the linker refuses each fault, naming its file and the rule it breaks, and
# that what keeps the order builds. With "shape", configures a copy of the
# tree of the wrong shape, a link and a fifo added, and checks that each fault
# is refused and named.
#
#     cmake -DCOMPILER=gcc|clang|mingw|shape -DWORK=FOLDER -P tests/layers/refused.cmake

set(trees "${CMAKE_CURRENT_LIST_DIR}")
file(REMOVE_RECURSE "${WORK}")

# Each fault "PATTERN|WHY" must be found in `output`.
function(expect output)
    foreach(fault IN LISTS ARGN)
        string(REPLACE "|" ";" fault "${fault}")
        list(GET fault 0 pattern)
        list(GET fault 1 why)
        if(NOT output MATCHES "${pattern}")
            message(SEND_ERROR "not refused as it should be: ${why}\n  (looked for: ${pattern})")
        endif()
    endforeach()
endfunction()

if(COMPILER STREQUAL "shape")
    file(COPY "${trees}/shape/" DESTINATION "${WORK}/tree")
    file(CREATE_LINK ../loose/Loose.h "${WORK}/tree/files/Sizes.h" SYMBOLIC)
    execute_process(COMMAND mkfifo "${WORK}/tree/files/Queue.h" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} "-DLAYERS=${trees}/../../cmake/Layers.cmake" -S "${WORK}/tree"
                            -B "${WORK}/build"
                    OUTPUT_VARIABLE configured ERROR_VARIABLE configured RESULT_VARIABLE status)
    message("${configured}")
    if(status EQUAL 0)
        message(SEND_ERROR "the tree of the wrong shape configured")
    endif()
    expect("${configured}"
        "Stray\\.cpp: a source at the root|a source at the root"
        "loose/: a folder of code that has no place among the layers|a folder of code with no place"
        "files/Unbuilt\\.cpp: a source that its layer does not build|a source that no library builds"
        "files/Notes\\.txt: neither a header nor a source|a file of no kind in a layer's folder"
        "files/Sizes\\.h: not a regular file|a symbolic link in a layer's folder"
        "files/Queue\\.h: not a regular file|a fifo in a layer's folder")
    return()
endif()

if(COMPILER STREQUAL "gcc")
    set(compiler_args -DCMAKE_CXX_COMPILER=g++)
elseif(COMPILER STREQUAL "clang")
    set(compiler_args -DCMAKE_CXX_COMPILER=clang++)
elseif(COMPILER STREQUAL "mingw")
    set(compiler_args "--toolchain=${trees}/../../cmake/mingw-w64-x86_64.cmake")
else()
    message(FATAL_ERROR "COMPILER: gcc, clang, mingw or shape")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -G "Unix Makefiles" ${compiler_args} -DCMAKE_RULE_MESSAGES=OFF -S "${trees}/tree" -B "${WORK}"
                OUTPUT_VARIABLE configured ERROR_VARIABLE configured RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the tree of faults did not configure:\n${configured}")
endif()
# Built on past every failure, each compiler's messages kept whole; four at a
# time, as its steps are many and small.
execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}" -j 4 -- -k --output-sync=target
                OUTPUT_VARIABLE built ERROR_VARIABLE built RESULT_VARIABLE status)
message("${built}")
if(status EQUAL 0)
    message(SEND_ERROR "the tree of faults built")
endif()

# An include refused: its line, then the stand-in's #error with the rule.
set(refusal "[:,]\n([^\n]*\n)?[^\n]*error: (#error )?settings/ may not include")
set(order "the order of the layers, rc_layer in CMakeLists\\.txt,")
expect("${built}"
    "settings/Refused\\.cpp:2${refusal} ui/Window\\.h: ${order} gives settings/ only files/|a layer above"
    "settings/Refused\\.cpp:4${refusal} ui/Window\\.h|an include through a macro"
    "settings/Refused\\.cpp:5${refusal} ui/Window\\.h|an include that climbs with .."
    "settings/Refused\\.cpp:6${refusal} ui/Window\\.h|a comment between #include and the path"
    "settings/Refused\\.cpp:[78]${refusal} ui/Window\\.h|an include on a continued line"
    "settings/Refused\\.cpp:9${refusal} stores/Steam\\.h|a layer below that settings/ may not use"
    "settings/Refused\\.cpp:10${refusal} <windows\\.h>: ${order} makes settings/ a core folder|a Windows header"
    "settings/Imported\\.cpp:2${refusal} ui/Window\\.h|#import"
    "files/Up\\.hxx:2[:,]\n([^\n]*\n)?[^\n]*files/ may not include ui/Window\\.h: ${order} gives files/ none|a header that no source of its layer includes, compiled alone"
    "Calls\\.cpp[^\n]*undefined reference to .windowWidth|a call to a layer above, linked alone")

# What keeps the order compiles, its headers alone too, and files/ links alone.
file(GLOB_RECURSE objects RELATIVE "${WORK}" "${WORK}/CMakeFiles/*.o" "${WORK}/CMakeFiles/*.obj")
foreach(kept IN ITEMS files/Text.cpp stores/Steam.cpp stores/Calls.cpp files/Text.h.cpp stores/Steam.h.cpp
                      ui/Window.h.cpp)
    if(NOT objects MATCHES "/${kept}\\.o")
        message(SEND_ERROR "${kept}, which keeps the order, did not compile")
    endif()
endforeach()
file(GLOB linked "${WORK}/fault_files_links_alone*")
if(NOT linked)
    message(SEND_ERROR "files/, which keeps the order, did not link alone")
endif()
