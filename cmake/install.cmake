# Installing like any other tool: the programs, their man pages, the default
# help set, the integrations and the bash completions, and a Debian package
# of them (cpack -G DEB in the build tree).

install(TARGETS nebhelp nebhelp-index nebhelp-info nebhelp-man nebhelp-preview
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The man pages, made from their scdoc sources and compressed as Debian keeps them.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(man_pages nebhelp.1 nebhelp-index.1 nebhelp-info.1 nebhelp-man.1 nebhelp-preview.1 nebhelp.5)
foreach(page ${man_pages})
  string(REGEX REPLACE ".*\\." "" section ${page})
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page}.scd)
  set(roff ${CMAKE_BINARY_DIR}/man/${page})
  add_custom_command(OUTPUT ${roff} ${roff}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${SCDOC} < ${source} > ${roff}
    COMMAND ${GZIP} -9nc ${roff} > ${roff}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND man_outputs ${roff} ${roff}.gz)
  install(FILES ${roff}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_outputs})

# The bundled help set is the installed default: help on nebhelp itself, and the examples.
install(FILES examples/help/NEBHELP.TXT examples/help/NEBHELP.IDX
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nebhelp)
# The integrations, laid out as in the repository, so the README's lines work
# with the installed paths too.
install(DIRECTORY contrib DESTINATION ${CMAKE_INSTALL_DATADIR}/nebhelp
        PATTERN completions EXCLUDE)
install(PROGRAMS nebhelp.tmux DESTINATION ${CMAKE_INSTALL_DATADIR}/nebhelp)
foreach(program nebhelp nebhelp-index nebhelp-info nebhelp-man nebhelp-preview)
  install(FILES contrib/completions/nebhelp.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()
install(FILES docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/docs/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nebhelp)
set(CPACK_PACKAGE_VENDOR "the nebhelp developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "help on the word under the text cursor")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Started while a screen of text is up, nebhelp reads the word under the text
cursor from that screen, in a tmux pane, a GNU screen or kitty window or on a
Linux console, looks it up in a help index and shows the matching entry in
colour. Bindings for tmux, GNU screen, kitty, the bash, zsh and fish prompt,
Vim and Neovim come with it, and tools for help authors: nebhelp-index,
nebhelp-man, nebhelp-info and nebhelp-preview.")
set(NEBHELP_MAINTAINER "nebhelp maintainers <maintainers@users.noreply.c-seed-b480e157.example>"
    CACHE STRING "The Debian package's maintainer")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${NEBHELP_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tmux, man-db, groff-base, bash-completion")
# The other hosts' bindings, and what nebhelp-man reads packed pages with.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "screen, kitty, bzip2, xz-utils, zstd")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
