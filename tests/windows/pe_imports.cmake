# A Windows program of this build must be a 64-bit console program that a
# stock Windows runs as it is: PE32+, the console subsystem, and no DLL but
# KERNEL32.dll and the C runtime it was built for, which it must import.
# Takes -DOBJDUMP=<mingw objdump> -DEXE=<program> -DCRT=msvcrt|ucrt.
cmake_minimum_required(VERSION 3.20)

if(CRT STREQUAL "msvcrt")
    set(crt_dlls "msvcrt\\.dll")
elseif(CRT STREQUAL "ucrt")
    # ucrtbase.dll, directly or through the api-ms-win-crt-* sets that Windows
    # maps onto it; not msvcrt.dll.
    set(crt_dlls "ucrtbase\\.dll|api-ms-win-crt-[a-z]+-l[0-9]+-[0-9]+-[0-9]+\\.dll")
else()
    message(FATAL_ERROR "-DCRT must be msvcrt or ucrt")
endif()

execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

if(NOT headers MATCHES "Magic[ \t]+020b[ \t]+\\(PE32\\+\\)")
    message(FATAL_ERROR "${EXE} is not a PE32+ (64-bit) program")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
    message(FATAL_ERROR "${EXE} is not a console program")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
string(REPLACE "DLL Name: " "" imports "${imports}")
set(crt_imported FALSE)
foreach(dll ${imports})
    # Windows matches DLL names without regard to case.
    string(TOLOWER "${dll}" name)
    if(name MATCHES "^(${crt_dlls})$")
        set(crt_imported TRUE)
    elseif(NOT name STREQUAL "kernel32.dll")
        message(FATAL_ERROR "${EXE} needs ${dll}, which is neither KERNEL32.dll nor the ${CRT} C runtime "
                            "it was built for; it imports: ${imports}")
    endif()
endforeach()
if(NOT crt_imported)
    message(FATAL_ERROR "${EXE} does not import the ${CRT} C runtime it was built for; it imports: ${imports}")
endif()
