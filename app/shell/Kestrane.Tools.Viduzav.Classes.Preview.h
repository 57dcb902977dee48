#pragma once

class TBitmap;
class TCanvas;
class TMinutesData;

// The page-shaped picture of a document in the new page's gallery: its
// first entries in small type, headlines larger, each level-1 headline
// underlined by a rule.
constexpr int MinutesPreviewWidth = 156;
constexpr int MinutesPreviewHeight = 202;

void DrawMinutesPreview(const TMinutesData &minutesData, TBitmap &bitmap);
// The drawing itself, on a canvas of the preview's size.
void DrawMinutesPreview(const TMinutesData &minutesData, TCanvas &canvas);
