#include "setup/launchers.h"

namespace setup {

const SetupMessages& SelectSetupMessages(uint32_t localeId) {
    static const SetupMessages korean{
        u"설치를 준비 중입니다. 잠시만 기다려 주세요.",
        u"설치를 계속하기 위해 시스템을 재시작합니다.",
        u"토브렐 슬라이드 뷰어",
        u"윈도우 인스톨러를 설치할 수 없습니다. 원본 CD인지를 확인하고, 원본 CD가 맞는다면, 다른 CD로 "
        u"교환하시기 바랍니다.",
        u"설치 - 오류",
        "pemora-viewer.deb",
    };
    static const SetupMessages english{
        u"Preparing the installation. Please wait.",
        u"The system will restart to continue the installation.",
        u"Pemora Viewer",
        u"The installation cannot be started. Check that the setup folder holds the package and that the "
        u"package tools are installed; if it does, copy the setup folder again from its source.",
        u"Setup - Error",
        "pemora-viewer.deb",
    };
    return localeId == 1042 || localeId == 2066 ? korean : english;
}

}  // namespace setup
