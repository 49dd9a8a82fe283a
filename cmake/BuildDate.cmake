# The date printed in the manual page and the Debian changelog, and the
# time of every file in the packages. It is the build's: SOURCE_DATE_EPOCH
# when set, else the time of the commit being built, else now. Two builds of
# one commit then make the same packages, byte for byte.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
            OUTPUT_VARIABLE d88cut_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE d88cut_git_status ERROR_QUIET)
        if(d88cut_git_status EQUAL 0 AND d88cut_commit_time MATCHES "^[0-9]+$")
            set(d88cut_date_epoch ${d88cut_commit_time})
        endif()
    endif()
endif()
if(DEFINED d88cut_date_epoch)
    set(ENV{SOURCE_DATE_EPOCH} ${d88cut_date_epoch})
endif()
string(TIMESTAMP D88CUT_MANUAL_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP D88CUT_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
# For CPack, which runs later in a process of its own (CPackOptions.cmake).
string(TIMESTAMP D88CUT_DATE_EPOCH "%s" UTC)
if(DEFINED d88cut_date_epoch)
    unset(ENV{SOURCE_DATE_EPOCH})
endif()
