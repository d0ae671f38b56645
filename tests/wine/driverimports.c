/* 32-bit ZB7730.dll builds whose imports are not all there, as a maker's driver whose own runtime
   was left out. The panel must name each DLL that is nowhere, and none that is there: by default
   two that no Windows has beside one of the system's (mpr.dll) that a program does not load
   of itself; with ZB7730_THROUGH_VENDOR, one that is there (ZB7730_vendor.dll) but itself needs
   one that is nowhere; ZB7730_VENDOR builds that one. */
#ifdef ZB7730_VENDOR
__declspec(dllimport) int __stdcall ZB7730Firmware_Load(void);

__declspec(dllexport) int __stdcall ZB7730Vendor_Start(void)
{
    return ZB7730Firmware_Load();
}
#else
#ifdef ZB7730_THROUGH_VENDOR
__declspec(dllimport) int __stdcall ZB7730Vendor_Start(void);
#define ZB7730_START() ZB7730Vendor_Start()
#else
__declspec(dllimport) int __stdcall ZB7730Runtime_Start(void);
__declspec(dllimport) int __stdcall ZB7730Calibration_Load(void);
__declspec(dllimport) unsigned long __stdcall WNetGetUserA(const char *, char *, unsigned long *);
#define ZB7730_START() \
    (ZB7730Runtime_Start() + ZB7730Calibration_Load() + (int)WNetGetUserA(0, 0, 0))
#endif

__declspec(dllexport) int __stdcall ZB7730_Open(int *handle, int index)
{
    *handle = ZB7730_START();
    return index + 1;
}
#endif
