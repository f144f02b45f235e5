#pragma once
// Names of the program's environment, the viewer and printing, for headers that pass them by pointer
// or reference only.

namespace shell {

class CAppEnvironment;
class ProgramObjects;
struct ProgramFolders;
struct DesktopFolders;
class CPemoraViewerApp;
class CPemoraViewerDoc;
class CPemoraViewerView;
class AppHost;
struct SlideShowSeam;
class CVelmarDocPrinter;
class CPmPrintDialog;
class IPmPrintDialogDocument;
class DocumentPrintOptions;
class CAboutDlg;

}  // namespace shell
