# Installation and the Debian package (scripts/package.sh builds it with CPack):
#   /usr/bin/juncheng, /usr/bin/juncheng-admin
#   /usr/share/juncheng/Data.BAK (the blank database) and Help/ (the user guide)
#   the desktop entry, the icon (SVG and PNG sizes, hicolor), AppStream metainfo,
#   man pages, the server's backup service and timer (not enabled), copyright, changelog,
#   the third-party notices (also shown in "关于软件").
# Beside it, scripts/package.sh writes the debug symbols of the programs in
# juncheng-dbgsym_*.ddeb (dh's layout: /usr/lib/debug/.build-id/xx/yyyy.debug), for
# reading a shop's crash reports.
include(GNUInstallDirs)

set(JUNCHENG_PACKAGE_VERSION 6.01)
set(pkg ${CMAKE_SOURCE_DIR}/packaging)
set(gen ${CMAKE_BINARY_DIR}/packaging)

# The program finds its data beside itself (a build), in ../share/juncheng (any install
# prefix), and in the package's folder.
set(JUNCHENG_PACKAGE_PREFIX /usr)
target_compile_definitions(shell PRIVATE JUNCHENG_INSTALLED_DATA_DIR="${JUNCHENG_PACKAGE_PREFIX}/share/juncheng")

# `install` and the package need only the program, not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Generated pieces: PNG icons from the SVG, gzipped man pages and changelog. Built by the
# `packagefiles` target, which scripts/package.sh runs before CPack.
set(icon_sizes 16 24 32 48 64 128 256)
set(generated)
find_program(RSVG_CONVERT rsvg-convert)
foreach(size ${icon_sizes})
  set(png ${gen}/icons/${size}x${size}/apps/juncheng.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}/icons/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${pkg}/juncheng.svg -o ${png}
    DEPENDS ${pkg}/juncheng.svg
    COMMENT "Rendering the ${size}x${size} icon")
  list(APPEND generated ${png})
endforeach()
foreach(page juncheng.1 juncheng-admin.1 changelog)
  set(name ${page})
  if(page STREQUAL "changelog")
    set(name changelog.Debian)
  endif()
  add_custom_command(OUTPUT ${gen}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${pkg}/${page} ${gen}/${name}
    COMMAND gzip -9nf ${gen}/${name}
    DEPENDS ${pkg}/${page}
    COMMENT "Compressing ${page}")
  list(APPEND generated ${gen}/${name}.gz)
endforeach()
add_custom_target(packagefiles DEPENDS ${generated})

install(TARGETS juncheng juncheng-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS juncheng-xls RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/juncheng)
install(FILES ${CMAKE_BINARY_DIR}/bin/Data.BAK DESTINATION ${CMAKE_INSTALL_DATADIR}/juncheng PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Help DESTINATION ${CMAKE_INSTALL_DATADIR}/juncheng
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${pkg}/juncheng.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/cn.juncheng.Juncheng.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${pkg}/juncheng.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${icon_sizes})
  install(FILES ${gen}/icons/${size}x${size}/apps/juncheng.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps OPTIONAL)
endforeach()
install(FILES ${gen}/juncheng.1.gz ${gen}/juncheng-admin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 OPTIONAL)
install(FILES ${pkg}/copyright ${pkg}/third-party-notices.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/juncheng)
install(FILES ${gen}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/juncheng OPTIONAL)
install(FILES ${pkg}/juncheng-backup.service ${pkg}/juncheng-backup.timer DESTINATION lib/systemd/system)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME juncheng)
set(CPACK_PACKAGE_VERSION ${JUNCHENG_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "骏程软件")
set(CPACK_PACKAGE_CONTACT "骏程软件 <support@juncheng.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "management of car repair and car-care centres")
set(CPACK_PACKAGE_DESCRIPTION "骏程汽车维修管理系统 6.01版: repair orders and settlements,
washes and prepaid wash cards, customers and vehicles with due reminders,
a parts warehouse, fee closings, statistics, operators and rights, backups.
One workstation on an embedded SQLite database, or several sharing one
PostgreSQL server.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${JUNCHENG_PACKAGE_PREFIX})
# Stripped; scripts/package.sh puts the debug symbols of the same builds beside the package
# (CPack's own -dbgsym package lists absolute paths in its md5sums and lacks the fields
# that mark it a debug-symbol package, which lintian refuses).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plug-ins, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client, fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
