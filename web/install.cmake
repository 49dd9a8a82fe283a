# Included by cmake/Install.cmake in place of its own rules when the build is
# the web page's: `cmake --install` puts the page's folder under
# share/d88cut/web, and CPack packs it as d88cut-VERSION-web.zip, one folder
# holding the page's files and the note on how to open it.
set(D88CUT_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
install(DIRECTORY ${D88CUT_PAGE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/d88cut/web COMPONENT page)
install(DIRECTORY ${D88CUT_PAGE_DIR}/ DESTINATION . COMPONENT page_zip EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME d88cut)
set(CPACK_PACKAGE_VENDOR "the d88cut authors")
set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL page_zip)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_FILE_NAME "d88cut-${PROJECT_VERSION}-web")
set(CPACK_ARCHIVE_FILE_NAME "d88cut-${PROJECT_VERSION}-web")
# SHA256SUMS beside the zip, for users to check what they downloaded.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/Checksums.cmake)
include(CPack)
