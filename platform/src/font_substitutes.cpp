// Faces that presentations and the program name, and the installed families drawn in their place:
// Korean faces from the Nanum family, Latin faces from families with the same advance widths
// (Liberation, Liberation Sans Narrow, Carlito, Caladea, the URW clones), or failing that the nearest in width
// (DejaVu Sans for Verdana), so that lines break where they broke for the author.
#include "platform/src/font_substitutes.h"

namespace platform {

const std::span<const FaceSubstitute> FaceSubstitutes() {
    static constexpr FaceSubstitute kTable[] = {
        {"굴림", "NanumGothic"},
        {"굴림체", "NanumGothicCoding"},
        {"새굴림", "NanumGothic"},
        {"돋움", "NanumGothic"},
        {"돋움체", "NanumGothicCoding"},
        {"바탕", "NanumMyeongjo"},
        {"바탕체", "NanumMyeongjo"},
        {"궁서", "NanumMyeongjo"},
        {"궁서체", "NanumMyeongjo"},
        {"맑은 고딕", "NanumBarunGothic"},
        {"토브렐바탕", "NanumMyeongjo"},
        {"토브렐돋움", "NanumGothic"},
        {"Gulim", "NanumGothic"},
        {"GulimChe", "NanumGothicCoding"},
        {"Dotum", "NanumGothic"},
        {"DotumChe", "NanumGothicCoding"},
        {"Batang", "NanumMyeongjo"},
        {"BatangChe", "NanumMyeongjo"},
        {"Gungsuh", "NanumMyeongjo"},
        {"Malgun Gothic", "NanumBarunGothic"},
        {"Arial", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Arial Unicode MS", "Liberation Sans"},
        {"Arial Black", "DejaVu Sans"},  // wide and heavy: the wider family keeps its lines nearer
        {"Lucida Sans Unicode", "DejaVu Sans"},
        {"Cantarell", "DejaVu Sans"},
        {"Plain", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Verdana", "DejaVu Sans"},
        {"Bitstream Vera Sans", "DejaVu Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Segoe UI", "Liberation Sans"},
        {"Calibri", "Carlito"},
        {"Calibri Light", "Carlito"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Times New Roman CE", "Liberation Serif"},
        {"Stencil", "DejaVu Serif"},
        {"Georgia", "Liberation Serif"},
        {"Cambria", "Caladea"},
        {"Palatino", "P052"},
        {"Palatino Linotype", "P052"},
        {"Book Antiqua", "P052"},
        {"Century Schoolbook", "C059"},
        {"Bookman Old Style", "URW Bookman"},
        {"Century Gothic", "URW Gothic"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
        {"Lucida Console", "Liberation Mono"},
        {"Consolas", "Liberation Mono"},
        // Symbol faces draw their mapped text in the one font that has those pictures.
        {"Symbol", "Symbola"},
        {"Wingdings", "Symbola"},
        {"Wingdings 2", "Symbola"},
        {"Wingdings 3", "Symbola"},
        {"Webdings", "Symbola"},
    };
    return kTable;
}

}  // namespace platform
