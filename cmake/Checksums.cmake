# Run by CPack after each generator has made its packages: SHA256SUMS
# beside them, in the form `sha256sum -c` reads and `certutil -hashfile FILE
# SHA256` can be compared with, one line per package. A generator run later
# (the .tar.gz after the .deb) adds its own lines; the lines of a file that
# is gone are dropped, and every line is worked out again from its file, so
# the list never vouches for bytes it has not read.
set(sums "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS")
# Still in CPack's own folder at this point, copied beside the others next.
set(entries "")
set(made "")
foreach(file IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${file}" NAME)
    file(SHA256 "${file}" hash)
    list(APPEND made "${name}")
    list(APPEND entries "${name}|${hash}")
endforeach()
if(EXISTS "${sums}")
    file(STRINGS "${sums}" lines)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[0-9a-f]+  " "" name "${line}")
        list(FIND made "${name}" at)
        if(at EQUAL -1 AND EXISTS "${CPACK_PACKAGE_DIRECTORY}/${name}")
            file(SHA256 "${CPACK_PACKAGE_DIRECTORY}/${name}" hash)
            list(APPEND entries "${name}|${hash}")
        endif()
    endforeach()
endif()
list(SORT entries)
set(text "")
foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 hash)
    string(APPEND text "${hash}  ${name}\n")
endforeach()
file(WRITE "${sums}" "${text}")
