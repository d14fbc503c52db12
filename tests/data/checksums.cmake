# The data of a clean run must be, byte for byte, the set that the checksum
# list of its C library describes, so that no change to the bytes passes
# unnoticed and the published lists cannot go stale.
# Takes -DDATA=<folder of a clean run> -DSUMS=<checksums/....sha256> -DCASES=<the number of cases>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/sums.cmake")

expect_listed_sums("${DATA}" "${SUMS}")
