# A second build for hostile input: -DPARLANZA_SANITIZAR=ON builds every program and test
# under AddressSanitizer and UndefinedBehaviorSanitizer (any undefined behaviour ends the
# program), and with clang also the libFuzzer targets of fuzz/. It belongs in a build folder
# of its own (scripts/probar.sh uses build-san).
option(PARLANZA_SANITIZAR "Build everything under AddressSanitizer and UBSan" OFF)

set(PARLANZA_FUZZ OFF)
if(PARLANZA_SANITIZAR)
    # -O1 keeps the sanitized suite fast enough without hiding the frames of a report.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer -O1)
    add_link_options(-fsanitize=address,undefined)

    # The options every sanitized program starts with, wherever it is run from: a test, a
    # program a test starts, or a fuzzer by hand.
    add_library(parlanza_sanitizar OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizar.cpp)
    set_target_properties(parlanza_sanitizar PROPERTIES AUTOMOC OFF)
    target_compile_definitions(parlanza_sanitizar PRIVATE
        PARLANZA_LSAN_SUPP="${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
    link_libraries(parlanza_sanitizar)

    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(PARLANZA_FUZZ ON)
        # Coverage for the fuzzers to follow; the runtime gives the hooks a no-op elsewhere.
        add_compile_options(-fsanitize=fuzzer-no-link)
    else()
        message(STATUS "Sin fuzzers: libFuzzer necesita clang (CXX=clang++-14)")
    endif()
endif()
