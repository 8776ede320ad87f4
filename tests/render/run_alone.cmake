# CTest includes this after the render tests it discovered (see tests/CMakeLists.txt).
# Keys sent through the X test extension go to the window that has the focus, and a window that
# another test opens on the same display meanwhile takes it: so that test runs with no other.
set_tests_properties(WindowInputTest.KeysPressedOnTheXKeyboardReachTheGame PROPERTIES RUN_SERIAL TRUE)
