# Renders the reference files of the Wine tests with a Linux build's test host and Quorl.so:
#   cmake -DLINUX_BUILD=<dir> -DCASES=<linux-reference-cases.txt> -DOUT=<dir> -P LinuxReference.cmake
# For each case: the fixed-seed test signal at the case's rate (input-<rate>-<seconds>.wav, 32-bit
# floats) and the plug-in's output for it (<name>.wav).
foreach(var LINUX_BUILD CASES OUT)
    if(NOT ${var})
        message(FATAL_ERROR "LinuxReference.cmake: ${var} is not set")
    endif()
endforeach()

set(host ${LINUX_BUILD}/tools/vsthost/quorl_host)
if(NOT EXISTS ${host} OR NOT EXISTS ${LINUX_BUILD}/quorl-plugin-path.txt)
    message(FATAL_ERROR "${LINUX_BUILD} holds no built quorl_host and Quorl.so")
endif()
file(STRINGS ${LINUX_BUILD}/quorl-plugin-path.txt plugin LIMIT_COUNT 1)

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

file(STRINGS ${CASES} lines REGEX "^[^#]")
foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(LENGTH fields count)
    if(count LESS 5)
        message(FATAL_ERROR "bad case line: ${line}")
    endif()
    list(GET fields 0 name)
    list(GET fields 1 rate)
    list(GET fields 2 seconds)
    list(GET fields 3 block)
    list(GET fields 4 precision)
    set(parameters)
    if(count GREATER 5)
        list(SUBLIST fields 5 -1 parameters)
    endif()

    set(input ${OUT}/input-${rate}-${seconds}.wav)
    if(NOT EXISTS ${input})
        execute_process(COMMAND ${host} generate ${input} --rate ${rate} --seconds ${seconds}
                        RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "quorl_host generate failed (${rc}): ${err}")
        endif()
    endif()

    set(options --block ${block} --precision ${precision})
    foreach(p IN LISTS parameters)
        list(APPEND options --param ${p})
    endforeach()

    execute_process(COMMAND ${host} render ${plugin} ${input} ${OUT}/${name}.wav ${options}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "quorl_host render ${name} failed (${rc}): ${out}${err}")
    endif()
    message(STATUS "${name}: rendered by ${plugin}")
endforeach()
