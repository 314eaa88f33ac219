// The node kinds of the script format, one row each. Every per-kind table is
// generated from this list: the NodeKind enum and the format's KIND_TABLE
// (NodeKind.h: what the reader decodes, velmora-storycheck checks and the
// reaction service reads) and the reader's table of message rows
// (src/reader/MessageKinds.cpp). A new kind is one row here and one new file,
// src/reader/<Kind>Message.cpp, defining the reader row the last column names.
//
// Columns: the NodeKind value; its "type" word (compared byte for byte); the
// keys its nodes read, READS_* of NodeKind.h; the reader's MessageKindRow. The
// format library itself never uses the last column. The first row is the
// fallback for a "type" word no row names.
#pragma once

// clang-format off
#define VELMORA_NODE_KINDS(KIND)                                              \
    KIND(Text, "text", READS_TEXT | READS_SPEAKER | READS_LINE, TEXT_MESSAGE) \
    KIND(Image, "image", READS_FILE | READS_SPEAKER, IMAGE_MESSAGE)           \
    KIND(Announcement, "announcement", READS_TEXT, ANNOUNCEMENT_MESSAGE)      \
    KIND(Choice, "choice", READS_ANSWERS, CHOICE_MESSAGE)
// clang-format on
