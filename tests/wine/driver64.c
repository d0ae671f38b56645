/* A 64-bit ZB7730.dll, as a technician may take from a 64-bit driver package by mistake: the
   32-bit panel cannot load it and must say so. */
__declspec(dllexport) int ZB7730_Open(int *handle, int index)
{
    *handle = 1;
    return index + 1;
}
