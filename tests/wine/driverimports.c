/* A ZB7730.dll that imports from two libraries that no Windows has, as a maker's driver whose own
   runtime was left out: the panel must name both, and neither of the system's that it also
   imports. */
__declspec(dllimport) int __stdcall ZB7730Runtime_Start(void);
__declspec(dllimport) int __stdcall ZB7730Calibration_Load(void);

__declspec(dllexport) int __stdcall ZB7730_Open(int *handle, int index)
{
    *handle = ZB7730Runtime_Start() + ZB7730Calibration_Load();
    return index + 1;
}
