# problem.verify: the package made from a data set is sound, checked as
# verify_package.cmake says. Takes -DPACKAGE=<package folder> -DWORK=<a folder
# it owns> -DCXX=<C++ compiler>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/verify_package.cmake")

get_filename_component(PACKAGE "${PACKAGE}" ABSOLUTE)
get_filename_component(WORK "${WORK}" ABSOLUTE)
verify_package("${PACKAGE}" "${WORK}" "${CXX}")
message(STATUS "${PACKAGE}: every input valid, the model gets every answer, every wrong answer is caught")
