#pragma once

namespace VarnelloUi {

// What screen readers are told of the program's own controls, where Qt's
// default says too little or the wrong thing: the windows as windows, the
// combo boxes named by their labels (not by the value they show), the views
// as named panels, the lines as separators, the link labels as links and the
// logo with its press action. Installed once; later calls do nothing.
void InstallAccessibility();

}  // namespace VarnelloUi
