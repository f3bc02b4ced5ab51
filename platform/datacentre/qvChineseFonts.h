#pragma once
// Font set-up shared by every program: "宋体" and the default family map to an installed CJK font.
void InstallChineseFonts();
