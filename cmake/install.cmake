# The editor as a desktop application: `cmake --install` puts the binary, its desktop entry
# (an opener for .htm and .html files and for .zkj projects, whose MIME type it adds), the
# icon in the hicolor theme, the help page and the man page in their standard places under
# CMAKE_INSTALL_PREFIX; `cpack` makes a Debian package of the same files.
include(GNUInstallDirs)

# The icon's PNG sizes are rendered from resources/icon.svg at build time, by a small tool of
# our own that uses Qt's SVG reader.
set(elvarin_icon_sizes 16 22 24 32 48 64 128 256)
set(elvarin_icon_dir ${CMAKE_BINARY_DIR}/icons)
add_executable(elvarin_render_icon ${PROJECT_SOURCE_DIR}/packaging/render_icon.cpp)
target_link_libraries(elvarin_render_icon PRIVATE Qt6::Gui)
set(elvarin_icon_pngs)
foreach(size ${elvarin_icon_sizes})
    list(APPEND elvarin_icon_pngs ${elvarin_icon_dir}/${size}x${size}.png)
endforeach()
add_custom_command(
    OUTPUT ${elvarin_icon_pngs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${elvarin_icon_dir}
    COMMAND elvarin_render_icon ${PROJECT_SOURCE_DIR}/resources/icon.svg ${elvarin_icon_dir}
            ${elvarin_icon_sizes}
    DEPENDS elvarin_render_icon ${PROJECT_SOURCE_DIR}/resources/icon.svg
    COMMENT "Rendering the application icon"
    VERBATIM)

# Man pages are installed compressed, as Debian's policy asks.
set(elvarin_man_page ${CMAKE_BINARY_DIR}/elvarin.1.gz)
add_custom_command(
    OUTPUT ${elvarin_man_page}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/elvarin.1
            ${elvarin_man_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/elvarin.1
    COMMENT "Compressing the man page"
    VERBATIM)
# So is the changelog Debian looks for beside the copyright notice.
set(elvarin_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
    OUTPUT ${elvarin_changelog}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/changelog
            ${elvarin_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
add_custom_target(elvarin_desktop_files ALL
                  DEPENDS ${elvarin_icon_pngs} ${elvarin_man_page} ${elvarin_changelog})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/elvarin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.example.elvarin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The project files' type, so that a project opens in the editor by double-click. Installing
# the file is all it takes: shared-mime-info rebuilds its database by a trigger on this folder.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/elvarin-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME elvarin.xml)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME elvarin.svg)
foreach(size ${elvarin_icon_sizes})
    install(FILES ${elvarin_icon_dir}/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME elvarin.png)
endforeach()
install(FILES ${elvarin_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The help page with the pictures it shows, and the copyright notice Debian looks for.
file(GLOB elvarin_help_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/help_*.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/help.html ${elvarin_help_pictures}
              ${PROJECT_SOURCE_DIR}/packaging/copyright ${elvarin_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. dpkg-shlibdeps finds the libraries the binary links (Qt 6 Core, Gui,
# Widgets and PrintSupport, QScintilla, the C++ runtime); Qt's SVG plugins, which draw the icon
# and the splash picture, are linked by nothing and are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME elvarin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Elvarin HTML Editor developers")
set(CPACK_PACKAGE_CONTACT "Elvarin HTML Editor developers <elvarin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop editor for hand-written HTML")
set(CPACK_PACKAGE_DESCRIPTION
    "Elvarin is an editor for people who write HTML by hand. The page's source is
typed into one large editor, and tags are put in from the menus and from about
forty small dialogs: attributes, URLs, colours, hyperlinks, images, tables,
lists, forms, frame sets and character entities. Up to 100 pages form a
project, and a page can be previewed in any browser program from a list you
keep.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE "GPL-3.0-or-later")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= 6.4)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
