# Builds the three small trees beside this script with the program's own
# layer rules and one of the project's compilers, and checks that each fault
# is refused, by the compiler, the linker, the checks of what was built or the
# configure step, with its file named; and that what keeps the order still
# builds.
#
#     cmake -DCOMPILER=gcc|clang|mingw -DWORK=FOLDER -P tests/layers/refused.cmake

set(trees "${CMAKE_CURRENT_LIST_DIR}")
set(root "${trees}/../..")
if(COMPILER STREQUAL "gcc")
    set(compiler_args -DCMAKE_CXX_COMPILER=g++)
elseif(COMPILER STREQUAL "clang")
    set(compiler_args -DCMAKE_CXX_COMPILER=clang++)
elseif(COMPILER STREQUAL "mingw")
    set(compiler_args "--toolchain=${root}/cmake/mingw-w64-x86_64.cmake")
else()
    message(FATAL_ERROR "COMPILER: gcc, clang or mingw")
endif()

function(expect output pattern why)
    if(NOT output MATCHES "${pattern}")
        message(SEND_ERROR "not refused as it should be: ${why}\n  (looked for: ${pattern})")
    endif()
endfunction()

# The faults the compiler and the linker meet, each in its file; the layers
# they break are files/ < stores/ < settings/ < renderer/ < ui/, with
# renderer/ using files/ and settings/ only.
set(build_faults
    "files/Comment\\.h:4:[0-9]+: fatal error: '?renderer/Up\\.h|a comment between #include and the path"
    "files/Climbing\\.h:4:[0-9]+: fatal error: '?\\.\\./renderer/Up\\.h|a header whose include climbs with .."
    "files/Hidden\\.hxx:4:[0-9]+: fatal error: '?renderer/Up\\.h|a header ending in .hxx"
    "renderer/Macro\\.cpp:[23]:[0-9]+: fatal error: '?ui/Window\\.h|an include through a macro"
    "renderer/Continued\\.cpp:[23]:[0-9]+: fatal error: '?ui/Window\\.h|an include on a continued line"
    "renderer/Imported\\.cpp:2:[0-9]+: fatal error: '?ui/Window\\.h|#import"
    "renderer/Climbing\\.cpp:2:[0-9]+: fatal error: '?\\.\\./ui/Window\\.h|a source whose include climbs with .."
    "renderer/Sideways\\.cpp:2:[0-9]+: fatal error: '?stores/Steam\\.h|a layer below that renderer/ may not use"
    "In file included from [^\n]*renderer/UsesWindows\\.cpp:2|a Windows header in the core, its file"
    "renderer/ may not include <windows\\.h>: the core has no Windows headers|a Windows header in the core, why"
    "Calls\\.cpp[^\n]*undefined reference to .drawnSize|a call to a layer above, through a bare declaration")
# What keeps the order compiles: no error in these files.
set(builds_clean "(Text|Steam|Fine|Up|Window)\\.(h|cpp):[0-9]+:[0-9]+: (fatal )?error")

# The faults that compile, each refused after its library is built: from the
# symbols its objects need, and from the files the compiler read.
set(compiled_faults
    "renderer/Stored\\.cpp: uses steamLength\\(\\), from stores/Steam\\.cpp: renderer/ may not use stores/|a call to a layer below that renderer/ may not use, through a bare declaration"
    "renderer/FullPath\\.cpp: reads stores/Steam\\.h, outside the view of renderer/|an include by a full path"
    "renderer/ClimbingOut\\.cpp: reads stores/Steam\\.h, outside the view of renderer/|an include that climbs out of the build folder into the source tree"
    "renderer/ClimbingOut\\.h \\(compiled alone\\): reads stores/Steam\\.h|the same in a header compiled alone")
# What keeps the order passes both checks: none of its files is named.
set(compiled_clean "(files/Text|stores/Steam|settings/Fine|renderer/Up)\\.(h|cpp)[^\n]*: (reads|uses) ")

set(shape_faults
    "Stray\\.cpp: a source at the root|a source at the root"
    "loose/: a folder of code that has no place among the layers|a folder with no place"
    "files/Unbuilt\\.cpp: a source that its layer does not build|a source no library builds"
    "files/Notes\\.txt: neither a header nor a source|a file of no kind in a layer's folder")

file(REMOVE_RECURSE "${WORK}")

# The build: configured as it is, then built on (serially, so that the
# compilers' messages come out whole) past every failure.
execute_process(COMMAND ${CMAKE_COMMAND} -G "Unix Makefiles" ${compiler_args} -S "${trees}/tree" -B "${WORK}/tree"
                OUTPUT_VARIABLE configured ERROR_VARIABLE configured RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the tree of faults did not configure:\n${configured}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}/tree" -- -k
                OUTPUT_VARIABLE built ERROR_VARIABLE built RESULT_VARIABLE status)
message("${built}")
if(status EQUAL 0)
    message(SEND_ERROR "the tree of faults built")
endif()
foreach(fault IN LISTS build_faults)
    string(REPLACE "|" ";" fault "${fault}")
    list(GET fault 0 pattern)
    list(GET fault 1 why)
    expect("${built}" "${pattern}" "${why}")
endforeach()
if(built MATCHES "${builds_clean}")
    message(SEND_ERROR "a file that keeps the order failed: ${CMAKE_MATCH_0}")
endif()
file(GLOB_RECURSE linked "${WORK}/tree/fault_files_links_alone*")
if(NOT linked)
    message(SEND_ERROR "files/, which keeps the order, did not link alone")
endif()

# The tree that compiles: configured and built on in the same way.
execute_process(COMMAND ${CMAKE_COMMAND} -G "Unix Makefiles" ${compiler_args} -S "${trees}/compiled"
                        -B "${WORK}/compiled"
                OUTPUT_VARIABLE configured ERROR_VARIABLE configured RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the tree of faults that compile did not configure:\n${configured}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}/compiled" -- -k
                OUTPUT_VARIABLE built ERROR_VARIABLE built RESULT_VARIABLE status)
message("${built}")
if(status EQUAL 0)
    message(SEND_ERROR "the tree of faults that compile built")
endif()
foreach(fault IN LISTS compiled_faults)
    string(REPLACE "|" ";" fault "${fault}")
    list(GET fault 0 pattern)
    list(GET fault 1 why)
    expect("${built}" "${pattern}" "${why}")
endforeach()
if(built MATCHES "${compiled_clean}")
    message(SEND_ERROR "a file that keeps the order was refused: ${CMAKE_MATCH_0}")
endif()
foreach(checked IN ITEMS compiled_files.includes compiled_stores.includes compiled_settings.includes)
    if(NOT EXISTS "${WORK}/compiled/layer-checks/${checked}")
        message(SEND_ERROR "${checked}: the check of a layer that keeps the order did not pass")
    endif()
endforeach()

# The tree's shape: refused as it is configured.
execute_process(COMMAND ${CMAKE_COMMAND} -G "Unix Makefiles" ${compiler_args} -S "${trees}/shape" -B "${WORK}/shape"
                OUTPUT_VARIABLE configured ERROR_VARIABLE configured RESULT_VARIABLE status)
message("${configured}")
if(status EQUAL 0)
    message(SEND_ERROR "the tree of the wrong shape configured")
endif()
foreach(fault IN LISTS shape_faults)
    string(REPLACE "|" ";" fault "${fault}")
    list(GET fault 0 pattern)
    list(GET fault 1 why)
    expect("${configured}" "${pattern}" "${why}")
endforeach()
