/* A stand-in for the optional cursor library: the tests add its cursors as resources to a
   copy. It exports one symbol so that the linker has something to write. */
__declspec(dllexport) int ywCursorTestVersion = 1;
