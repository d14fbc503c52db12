# gen.exe must be a 64-bit console program that a stock Windows runs as it
# is: PE32+, the console subsystem, and no DLL but the system's own.
# Takes -DOBJDUMP=<mingw objdump> -DEXE=<gen.exe>.
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

if(NOT headers MATCHES "Magic[ \t]+020b[ \t]+\\(PE32\\+\\)")
    message(FATAL_ERROR "${EXE} is not a PE32+ (64-bit) program")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
    message(FATAL_ERROR "${EXE} is not a console program")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
string(REPLACE "DLL Name: " "" imports "${imports}")
set(system_dlls KERNEL32.dll msvcrt.dll)
foreach(dll ${imports})
    if(NOT dll IN_LIST system_dlls)
        message(FATAL_ERROR "${EXE} needs ${dll}, which a stock Windows does not have; "
                            "it imports: ${imports}")
    endif()
endforeach()
