# Run as a test: fails when the ELF binary BINARY loads any shared library
# but the C library (readelf -d, its NEEDED entries). The tool keeps to the
# C++ standard library's headers; a call that can throw, or any other piece
# of a C++ run-time, would make every run load and relocate that library.
execute_process(COMMAND ${READELF} -d ${BINARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} -d ${BINARY} failed")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" entries "${dynamic}")
set(others "")
foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${entry}")
    if(NOT library MATCHES "^(libc\\.so\\.[0-9]+|ld-linux[-.].*)$")
        list(APPEND others ${library})
    endif()
endforeach()
if(others)
    message(FATAL_ERROR "${BINARY} needs more than the C library: ${others}")
endif()
message(STATUS "${BINARY} needs: ${entries}")
