# bv_warnings: the warning set every target of ours uses.
add_library(bv_warnings INTERFACE)
target_compile_options(bv_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
