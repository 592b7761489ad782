# Windows programs in the tests run under Wine through cmake/wine-run, in one Wine prefix per build
# folder, made by the first program that needs it:
#   ${MORVEK_WINE_RUN} ${MORVEK_WINE_PREFIX} program.exe ...      a Windows program
#   ${MORVEK_WINE_RUN} ${MORVEK_WINE_PREFIX} --env command ...    a Linux program that starts them
set(MORVEK_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/wine-run)
set(MORVEK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
