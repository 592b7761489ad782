# Platform code lives in pairs of small files, name_posix.cpp and name_win32.cpp (tests:
# name_posix_test.cpp and name_win32_test.cpp); a build keeps the one of its target system.
function(morvek_keep_platform_sources variable)
    if(WIN32)
        list(FILTER ${variable} EXCLUDE REGEX "_posix(_test)?\\.cpp$")
    else()
        list(FILTER ${variable} EXCLUDE REGEX "_win32(_test)?\\.cpp$")
    endif()
    set(${variable} ${${variable}} PARENT_SCOPE)
endfunction()
