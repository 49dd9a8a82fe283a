# What `cmake --install` puts where, and the packages CPack makes of it:
# on Linux a .deb and a .tar.gz, for Windows a zip. One version, the
# project's, runs through the manual page and every package name.

if(EMSCRIPTEN)
    include(${PROJECT_SOURCE_DIR}/web/install.cmake)
    return()
endif()

include(${PROJECT_SOURCE_DIR}/cmake/BuildDate.cmake)
configure_file(man/d88cut.1.in ${CMAKE_BINARY_DIR}/d88cut.1 @ONLY)

if(WIN32)
    # A zip for people who have no package manager: the exe, a guide for
    # Windows users and the licence, side by side in one folder. The README
    # is for developers and the manual page speaks of a Unix shell: the
    # guide covers the exe, and both stay out.
    install(TARGETS d88cut RUNTIME DESTINATION . COMPONENT program)
    # Its texts as Notepad shows them whatever the system's code page: UTF-8
    # marked by a byte-order mark, with CR LF line ends.
    string(ASCII 239 187 191 byte_order_mark)
    function(d88cut_windows_text source name)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        file(READ ${source} text)
        string(REPLACE "\r\n" "\n" text "${text}")
        string(REPLACE "\n" "\r\n" text "${text}")
        file(WRITE ${CMAKE_BINARY_DIR}/windows/${name} "${byte_order_mark}${text}")
        install(FILES ${CMAKE_BINARY_DIR}/windows/${name} DESTINATION . COMPONENT program)
    endfunction()
    configure_file(man/windows-guide.txt.in ${CMAKE_BINARY_DIR}/windows/guide.txt @ONLY)
    d88cut_windows_text(${CMAKE_BINARY_DIR}/windows/guide.txt README.txt)
    d88cut_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win64)
else()
    install(TARGETS d88cut RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    # Manual pages are kept compressed where gzip is at hand, as man expects.
    find_program(GZIP gzip)
    if(GZIP)
        add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/d88cut.1.gz
            COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/d88cut.1 > ${CMAKE_BINARY_DIR}/d88cut.1.gz
            DEPENDS ${CMAKE_BINARY_DIR}/d88cut.1
            VERBATIM)
        add_custom_target(manual_gz ALL DEPENDS ${CMAKE_BINARY_DIR}/d88cut.1.gz)
        install(FILES ${CMAKE_BINARY_DIR}/d88cut.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
    else()
        install(FILES ${CMAKE_BINARY_DIR}/d88cut.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
    endif()
    # The archive carries the users' READMEs and the licence beside bin/ and
    # share/ (the developers' README stays with the sources); a Debian package
    # carries the licence as its copyright file, and a changelog.
    foreach(readme IN ITEMS README.txt README.ja.txt)
        configure_file(doc/archive-${readme}.in ${CMAKE_BINARY_DIR}/archive/${readme} @ONLY)
        install(FILES ${CMAKE_BINARY_DIR}/archive/${readme} DESTINATION . COMPONENT archive_docs EXCLUDE_FROM_ALL)
    endforeach()
    install(FILES LICENSE DESTINATION . COMPONENT archive_docs EXCLUDE_FROM_ALL)
    if(GZIP)
        configure_file(cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
        add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
            COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
            DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
            VERBATIM)
        add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
        install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian_docs EXCLUDE_FROM_ALL)
    endif()
    install(FILES cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian_docs EXCLUDE_FROM_ALL)
    set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_PACKAGE_NAME d88cut)
set(CPACK_PACKAGE_VENDOR "the d88cut authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut the data files out of the known disks in a D88 file")
# In lines short enough for a Debian package's description.
set(CPACK_PACKAGE_DESCRIPTION
    "d88cut reads a D88 file, a container of floppy-disk images, recognises\nthe four known disks of one two-disk set in it and writes their fixed\ndata files into the current directory, byte for byte.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/")
# One package per generator, holding the components that generator wants
# (chosen in CPackOptions.cmake).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackOptions.cmake)
# The time every packed file bears: the build's (BuildDate.cmake).
set(CPACK_D88CUT_DATE_EPOCH ${D88CUT_DATE_EPOCH})
# SHA256SUMS beside the packages, for users to check what they downloaded.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/Checksums.cmake)
if(NOT CPACK_SYSTEM_NAME)
    set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME})
endif()
set(CPACK_ARCHIVE_FILE_NAME "d88cut-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the d88cut authors <d88cut@users.noreply.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")

include(CPack)
