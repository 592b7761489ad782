# The user's AviSynth for the window's tests under Wine: the AviSynth+ core that ./run test builds
# once as a DLL of this build's architecture (build/avisynth/build-windows-<arch>), in a folder of
# its own with the MinGW runtime it needs, and stand-ins for the plugins the scripts load. Made for
# the target MORVEK_AVISYNTH_OWNER: the Windows window's tests, or, in a project of their own
# (CMakeLists.txt beside this file), the Linux window's tests of the user's AviSynth under Wine.
if(NOT MORVEK_AVISYNTH_OWNER)
    set(MORVEK_AVISYNTH_OWNER test_ui_win32)
endif()
set(avisynth_build ${MORVEK_AVISYNTH_DIR}/build-windows-${MORVEK_WINDOWS_ARCH})
set(avisynth_dll ${avisynth_build}/avs_core/AviSynth.dll)
if(NOT EXISTS ${avisynth_dll})
    message(FATAL_ERROR "No AviSynth.dll at ${avisynth_dll}; ./run test builds it")
endif()
add_library(avisynth_windows SHARED IMPORTED)
set_target_properties(avisynth_windows PROPERTIES
    IMPORTED_LOCATION ${avisynth_dll}
    IMPORTED_IMPLIB ${avisynth_dll}.a
    INTERFACE_INCLUDE_DIRECTORIES
        "${MORVEK_AVISYNTH_DIR}/avisynthplus/avs_core/include;${avisynth_build}/avs_core")

# The folder a user's AviSynth is installed in: the DLL and what it needs beside it.
set(avisynth_folder ${CMAKE_BINARY_DIR}/avisynth)
set(avisynth_files ${avisynth_dll})
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
        list(APPEND avisynth_files ${found})
    endif()
endforeach()
add_custom_target(avisynth_folder
    COMMAND ${CMAKE_COMMAND} -E make_directory ${avisynth_folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${avisynth_files} ${avisynth_folder}/)

# Stand-ins for the plugins: name of the DLL, its function, its parameters, and how it misbehaves.
set(plugin_folder ${CMAKE_BINARY_DIR}/avisynth-plugins)
set(flux_parameters "c[temporal_threshold]i[spatial_threshold]i")
foreach(plugin
        "Decomb|FieldDeinterlace|c[full]b[threshold]i[dthreshold]i[map]b[blend]b[chroma]b[ovr]s[show]b[debug]b|"
        "FluxSmooth|FluxSmooth|${flux_parameters}|"
        "AutoCrop|AutoCrop|c[mode]i[wMultOf]i[hMultOf]i[leftAdd]i[rightAdd]i[topAdd]i[bottomAdd]i[threshold]i[samples]i[samplestartframe]i[sampleendframe]i[aspect]i|"
        "HangingFluxSmooth|FluxSmooth|${flux_parameters}|MORVEK_PLUGIN_HANGS"
        "CrashingFluxSmooth|FluxSmooth|${flux_parameters}|MORVEK_PLUGIN_CRASHES"
        "X87FluxSmooth|FluxSmooth|${flux_parameters}|MORVEK_PLUGIN_WANTS_53_BIT_X87"
        "FrameTrap|FrameTrap|cis|MORVEK_PLUGIN_FRAME_TRAP")
    string(REPLACE "|" ";" fields "${plugin}")
    list(GET fields 0 name)
    list(GET fields 1 function)
    list(GET fields 2 parameters)
    list(GET fields 3 misbehaviour)
    set(target avisynth_plugin_${name})
    add_library(${target} SHARED ${CMAKE_CURRENT_LIST_DIR}/stand_in_plugin.cpp)
    target_link_libraries(${target} PRIVATE avisynth_windows)
    target_compile_definitions(${target} PRIVATE MORVEK_PLUGIN_FUNCTION="${function}"
        MORVEK_PLUGIN_PARAMETERS="${parameters}" ${misbehaviour})
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
        RUNTIME_OUTPUT_DIRECTORY ${plugin_folder} LIBRARY_OUTPUT_DIRECTORY ${plugin_folder})
    target_link_options(${target} PRIVATE -static-libgcc -static-libstdc++)
    add_dependencies(${MORVEK_AVISYNTH_OWNER} ${target})
endforeach()

# 32-bit AviSynths differ in calling convention. The core is built as the official builds are
# (__stdcall functions under undecorated names); a stand-in AviSynth.dll in front of a copy of it
# (AvsCore.dll) makes each other kind: GCC's (__cdecl, undecorated) and 2.5's (__stdcall under
# decorated names only), in folders of their own.
if(MORVEK_WINDOWS_ARCH STREQUAL "i686")
    foreach(kind cdecl decorated)
        set(target avisynth_stand_in_${kind})
        set(folder ${CMAKE_BINARY_DIR}/avisynth-${kind})
        add_library(${target} SHARED ${CMAKE_CURRENT_LIST_DIR}/convention_stand_in.cpp
            ${CMAKE_CURRENT_LIST_DIR}/convention_stand_in.def)
        string(TOUPPER ${kind} define)
        target_compile_definitions(${target} PRIVATE MORVEK_STAND_IN_${define})
        set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME AviSynth
            RUNTIME_OUTPUT_DIRECTORY ${folder} LIBRARY_OUTPUT_DIRECTORY ${folder}
            ARCHIVE_OUTPUT_DIRECTORY ${folder})
        target_link_options(${target} PRIVATE -static-libgcc -static-libstdc++)
        set(runtimes ${avisynth_files})
        list(REMOVE_ITEM runtimes ${avisynth_dll})
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${avisynth_dll} ${folder}/AvsCore.dll
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${runtimes} ${folder}/)
        add_dependencies(${MORVEK_AVISYNTH_OWNER} ${target})
    endforeach()
endif()

add_dependencies(${MORVEK_AVISYNTH_OWNER} avisynth_folder)
if(NOT MORVEK_AVISYNTH_OWNER STREQUAL "test_ui_win32")
    return()
endif()
if(MORVEK_WINDOWS_ARCH STREQUAL "i686")
    target_compile_definitions(test_ui_win32 PRIVATE MORVEK_TEST_AVISYNTH_CONVENTIONS)
endif()
add_dependencies(test_ui_win32 morvek)
target_compile_definitions(test_ui_win32 PRIVATE
    MORVEK_TEST_AVISYNTH_FOLDERS="${MORVEK_HOST_DRIVE}${CMAKE_BINARY_DIR}/"
    MORVEK_TEST_PLUGINS_DIR="${MORVEK_HOST_DRIVE}${plugin_folder}/"
    MORVEK_TEST_PROGRAM="${MORVEK_HOST_DRIVE}$<TARGET_FILE:morvek>")
