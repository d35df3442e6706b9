# Sanitized builds, for the tests: SENTREL_SANITIZE=address builds with AddressSanitizer and
# UndefinedBehaviorSanitizer (any finding ends the program), SENTREL_SANITIZE=thread with ThreadSanitizer.
# Every program of such a build carries the sanitizers' options and the suppressions for third-party code
# (SanitizerDefaults.cpp), so that they hold however the program is started: by ctest, by a test, or with an
# environment a test cleared.
set(SENTREL_SANITIZE "" CACHE STRING "Build with sanitizers: address (with undefined behaviour), thread, or none")
set_property(CACHE SENTREL_SANITIZE PROPERTY STRINGS "" address thread)
if(SENTREL_SANITIZE STREQUAL "address")
    # Without the dynamic type check: it reads an object's memory through a pipe, which it cannot open in a
    # process out of descriptors, and several tests put a process in that state on purpose.
    set(sanitize_flags -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
elseif(SENTREL_SANITIZE STREQUAL "thread")
    set(sanitize_flags -fsanitize=thread)
elseif(NOT SENTREL_SANITIZE STREQUAL "")
    message(FATAL_ERROR "SENTREL_SANITIZE is address, thread or empty, not \"${SENTREL_SANITIZE}\"")
endif()
add_compile_options(${sanitize_flags})
add_link_options(${sanitize_flags})
if(NOT SENTREL_SANITIZE STREQUAL "")
    # After the build type's flags, so this wins: line tables only compile faster and still give every report
    # its file and line. The optimisation stays the build type's, whose warnings this build is the gate of.
    add_compile_options(-g1)
endif()

# Gives every program the sanitizers' defaults; called once all programs are defined.
function(sentrel_sanitize_programs)
    if(SENTREL_SANITIZE STREQUAL "")
        return()
    endif()
    _sentrel_sanitize_programs_in(${PROJECT_SOURCE_DIR})
endfunction()

function(_sentrel_sanitize_programs_in directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _sentrel_sanitize_programs_in(${subdirectory})
    endforeach()
endfunction()
