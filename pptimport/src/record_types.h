/*
 * Gives names to the 16-bit type codes in record headers, so that code walking the records can
 * switch on a name instead of a number. Containers and atoms share one numbering, and nothing in a
 * value tells which of the two it is; the code that handles a type has to know whether to descend
 * into its body or read fields from it. The values are part of the file format and must stay as
 * they are.
 */
#pragma once
// Record types of the "PowerPoint Document" stream and of its drawing records.
#include <cstdint>

namespace pptimport::rt {

constexpr uint16_t kDocument = 1000;
constexpr uint16_t kDocumentAtom = 1001;
constexpr uint16_t kEndDocument = 1002;
// Stands out of numeric order; nothing depends on the order of these lines.
constexpr uint16_t kSlidePersistAtom = 1011;
constexpr uint16_t kSlide = 1006;
constexpr uint16_t kSlideAtom = 1007;
constexpr uint16_t kNotes = 1008;
constexpr uint16_t kNotesAtom = 1009;
constexpr uint16_t kEnvironment = 1010;
constexpr uint16_t kMainMaster = 1016;
constexpr uint16_t kSSSlideInfoAtom = 1017;
constexpr uint16_t kSlideViewInfo = 1018;
constexpr uint16_t kGuideAtom = 1019;
constexpr uint16_t kViewInfoAtom = 1021;
constexpr uint16_t kSlideViewInfoAtom = 1022;
constexpr uint16_t kSSDocInfoAtom = 1025;
constexpr uint16_t kOutlineViewInfo = 1031;
constexpr uint16_t kExObjList = 1033;
constexpr uint16_t kPPDrawingGroup = 1035;
constexpr uint16_t kPPDrawing = 1036;
constexpr uint16_t kNamedShows = 1040;
constexpr uint16_t kNamedShow = 1041;
constexpr uint16_t kNamedShowSlides = 1042;
constexpr uint16_t kList = 2000;
constexpr uint16_t kFontCollection = 2005;
constexpr uint16_t kSoundCollection = 2020;
constexpr uint16_t kSoundCollAtom = 2021;
constexpr uint16_t kSound = 2022;
constexpr uint16_t kSoundData = 2023;
constexpr uint16_t kColorSchemeAtom = 2032;
constexpr uint16_t kExObjRefAtom = 3009;
constexpr uint16_t kOEPlaceholderAtom = 3011;
// Its first four bytes are the text type, which WalkTextbox uses to look up the master style.
constexpr uint16_t kTextHeaderAtom = 3999;
// Text as 16-bit units; kTextBytesAtom carries text as single bytes instead, so the two need
// different setters.
constexpr uint16_t kTextCharsAtom = 4000;
constexpr uint16_t kStyleTextPropAtom = 4001;
constexpr uint16_t kTxMasterStyleAtom = 4003;
constexpr uint16_t kTextBytesAtom = 4008;
constexpr uint16_t kTextSpecInfoAtom = 4010;
constexpr uint16_t kExBulletInfoAtom = 4012;
constexpr uint16_t kExMasterStyleAtom = 4013;
constexpr uint16_t kExtendedPresRuleContainer = 4014;
constexpr uint16_t kExtendedParagraphHeaderAtom = 4015;
constexpr uint16_t kFontEntityAtom = 4023;
constexpr uint16_t kCString = 4026;
constexpr uint16_t kExOleObjAtom = 4035;
constexpr uint16_t kSrKinsoku = 4040;
constexpr uint16_t kHandout = 4041;
constexpr uint16_t kExEmbed = 4044;
constexpr uint16_t kExHyperlinkAtom = 4051;
constexpr uint16_t kExHyperlink = 4055;
constexpr uint16_t kHeadersFooters = 4057;
constexpr uint16_t kHeadersFootersAtom = 4058;
// Holds two 32-bit values that bound a range of text, while kInteractiveInfoAtom holds the action
// itself.
constexpr uint16_t kTxInteractiveInfoAtom = 4063;
constexpr uint16_t kSlideListWithText = 4080;
constexpr uint16_t kInteractiveInfo = 4082;
constexpr uint16_t kInteractiveInfoAtom = 4083;
// 4085 in decimal, so it fits the ascending run between 4083 and 4100.
constexpr uint16_t kUserEditAtom = 0x0FF5;
constexpr uint16_t kExMediaAtom = 4100;
constexpr uint16_t kExVideo = 4101;
constexpr uint16_t kExAviMovie = 4102;
constexpr uint16_t kExMCIMovie = 4103;
constexpr uint16_t kExMIDIAudio = 4109;
constexpr uint16_t kExWAVAudioLink = 4112;
constexpr uint16_t kExOleObjStg = 4113;
constexpr uint16_t kAnimationInfo = 4116;
constexpr uint16_t kProgTags = 5000;
constexpr uint16_t kProgBinaryTag = 5002;
constexpr uint16_t kBinaryTagData = 5003;
// 6002 in decimal.
constexpr uint16_t kPersistDirectory = 0x1772;
constexpr uint16_t kMemoObjectAtom = 12000;
constexpr uint16_t kMemoPropertyAtom = 12001;
constexpr uint16_t kCreatorInfoAtom = 12004;

// Drawing records start at 0xF000, far above the highest document type here (12004), so one switch
// can handle both groups without a clash.
constexpr uint16_t kDggContainer = 0xF000;
constexpr uint16_t kBstoreContainer = 0xF001;
constexpr uint16_t kDgContainer = 0xF002;
constexpr uint16_t kSpgrContainer = 0xF003;
constexpr uint16_t kSpContainer = 0xF004;
constexpr uint16_t kSolverContainer = 0xF005;
constexpr uint16_t kDgg = 0xF006;
constexpr uint16_t kBSE = 0xF007;
constexpr uint16_t kSpgr = 0xF009;
constexpr uint16_t kSp = 0xF00A;
// A shape's property entries; the bytes of complex entries follow the entries, as
// CParameterSet::SetComplexBytes expects.
constexpr uint16_t kOPT = 0xF00B;
constexpr uint16_t kClientTextbox = 0xF00D;
constexpr uint16_t kChildAnchor = 0xF00F;
constexpr uint16_t kClientAnchor = 0xF010;
constexpr uint16_t kClientData = 0xF011;
constexpr uint16_t kConnectorRule = 0xF012;
constexpr uint16_t kSplitMenuColors = 0xF11E;

}  // namespace pptimport::rt
