# cmake --install: the programs with the files they keep beside themselves
# (KEYWORDS.TXT, DefaultSetup.THS, QUILLON.HLP, XREF.TXT) in one folder,
# <prefix>/lib/quillon, with links to the programs in <prefix>/bin; their
# manual pages and the converter's bash completion; and the desktop's menu
# entry, icon, file type and AppStream metadata.
#
# That folder belongs to whoever installed the program; its users' own
# KEYWORDS.TXT and DefaultSetup.THS then live in ~/.config/quillon (see
# src/core/DataFiles.h).
include(GNUInstallDirs)

set(QUILLON_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/quillon)
set(QUILLON_PROGRAMS quillon-convert)
if(QUILLON_DESKTOP)
  list(APPEND QUILLON_PROGRAMS quillon)
endif()

install(TARGETS ${QUILLON_PROGRAMS} RUNTIME DESTINATION ${QUILLON_INSTALL_DIR})
install(FILES
  ${CMAKE_SOURCE_DIR}/resources/KEYWORDS.TXT
  ${CMAKE_SOURCE_DIR}/resources/DefaultSetup.THS
  ${CMAKE_SOURCE_DIR}/resources/QUILLON.HLP
  ${CMAKE_SOURCE_DIR}/resources/XREF.TXT
  DESTINATION ${QUILLON_INSTALL_DIR})

# Relative links, so the installed tree can be moved (and DESTDIR works).
file(RELATIVE_PATH QUILLON_BIN_TO_INSTALL_DIR /root/${CMAKE_INSTALL_BINDIR} /root/${QUILLON_INSTALL_DIR})
foreach(program ${QUILLON_PROGRAMS})
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(REMOVE \"\${bin}/${program}\")
    file(CREATE_LINK \"${QUILLON_BIN_TO_INSTALL_DIR}/${program}\" \"\${bin}/${program}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${program} -> ${QUILLON_BIN_TO_INSTALL_DIR}/${program}\")
  ")
endforeach()

# Manual pages, gzipped as Debian has them (-n: no name or time inside, so
# the same page gives the same bytes).
find_program(QUILLON_GZIP gzip REQUIRED)
set(QUILLON_MAN_PAGES "")
foreach(program ${QUILLON_PROGRAMS})
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${QUILLON_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/resources/man/${program}.1 > ${page}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/man/${program}.1
    VERBATIM)
  list(APPEND QUILLON_MAN_PAGES ${page})
endforeach()
add_custom_target(quillon_man_pages ALL DEPENDS ${QUILLON_MAN_PAGES})
install(FILES ${QUILLON_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/resources/completion/quillon-convert
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

if(QUILLON_DESKTOP)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/quillon.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/example.quillon.Quillon.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/quillon-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME quillon.xml)
  foreach(size 32 48 64 128)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/pictures/quillon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME quillon.png)
  endforeach()

  # Installing straight into a prefix (not staging for a package, where the
  # package's own triggers do this): tell the desktop about the new type and
  # entry. Missing tools are no error.
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      set(share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
      find_program(QUILLON_UPDATE_MIME update-mime-database)
      if(QUILLON_UPDATE_MIME)
        execute_process(COMMAND \${QUILLON_UPDATE_MIME} \"\${share}/mime\" RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
      endif()
      find_program(QUILLON_UPDATE_DESKTOP update-desktop-database)
      if(QUILLON_UPDATE_DESKTOP)
        execute_process(COMMAND \${QUILLON_UPDATE_DESKTOP} -q \"\${share}/applications\" RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
      endif()
    endif()
  ")
endif()

# Syntax files for editors, made from the bundled keyword list by the
# converter itself, where each editor looks for them: KSyntaxHighlighting
# (Kate, KDevelop, Qt Creator), Vim's system-wide vimfiles, and the TextMate
# grammar for VS Code beside the program's other shared files.
if(NOT CMAKE_CROSSCOMPILING)
  set(QUILLON_SYNTAX_DIR ${CMAKE_BINARY_DIR}/syntax)
  set(QUILLON_SYNTAX_FILES
    kate quillon.xml
    vim quillon.vim
    vim-ftdetect ftdetect/quillon.vim
    textmate quillon.tmLanguage.json)
  set(QUILLON_SYNTAX_COMMANDS "")
  set(QUILLON_SYNTAX_OUTPUTS "")
  while(QUILLON_SYNTAX_FILES)
    list(POP_FRONT QUILLON_SYNTAX_FILES format file)
    list(APPEND QUILLON_SYNTAX_COMMANDS
      COMMAND $<TARGET_FILE:quillon-convert> --keywords ${CMAKE_SOURCE_DIR}/resources/KEYWORDS.TXT
              --print-syntax ${format} -o ${QUILLON_SYNTAX_DIR}/${file})
    list(APPEND QUILLON_SYNTAX_OUTPUTS ${QUILLON_SYNTAX_DIR}/${file})
  endwhile()
  add_custom_command(
    OUTPUT ${QUILLON_SYNTAX_OUTPUTS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLON_SYNTAX_DIR}/ftdetect
    ${QUILLON_SYNTAX_COMMANDS}
    DEPENDS quillon-convert ${CMAKE_SOURCE_DIR}/resources/KEYWORDS.TXT
    VERBATIM)
  add_custom_target(quillon_syntax_files ALL DEPENDS ${QUILLON_SYNTAX_OUTPUTS})
  install(FILES ${QUILLON_SYNTAX_DIR}/quillon.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/org.kde.syntax-highlighting/syntax)
  install(FILES ${QUILLON_SYNTAX_DIR}/quillon.vim
          DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/syntax)
  install(FILES ${QUILLON_SYNTAX_DIR}/ftdetect/quillon.vim
          DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/ftdetect)
  install(FILES ${QUILLON_SYNTAX_DIR}/quillon.tmLanguage.json
          DESTINATION ${CMAKE_INSTALL_DATADIR}/quillon)
endif()
