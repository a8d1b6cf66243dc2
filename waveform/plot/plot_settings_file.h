// Plot-settings files (.plt): how the panes of a window were set up, one section
// per plot name ("[Transient Analysis]" ...), so that opening or reloading the
// waveform file shows the same traces, limits, options and annotations. Files
// are written as UTF-16 little-endian units without a byte-order mark, lines
// ending in LF; the reader also takes 8-bit text. A file is replaced only by a
// complete new one, and the sections of other plots are kept after the current.
// A trace's text stands between double quotes with a quote of it doubled, so
// an expression with blanks or quotes reads back whole.
#pragma once

#include "waveform/plot/plot_records.h"

#include <string>
#include <string_view>

namespace tarvex {

class PlotViewModel;

// The reader's messages.
inline constexpr const wchar_t* kPlotSettingsSyntaxError = L"Plot setup file syntax Error";
inline constexpr const wchar_t* kNoPlotSettingFor = L"No plot setting available for a %ls";

// A number as the file writes it: "%g" when that reads back exactly, else
// "%22.15g" trimmed; clamped to +-1e308, NaN written as 0.
std::wstring PlotSettingsNumber(double value);
// The section of one plot: header, pane count, active pane, pane blocks.
std::wstring PlotSettingsSection(const RawViewState& state, std::wstring_view plotName);
// The bytes the file stores for a text: UTF-16LE code units without a byte-order
// mark, characters beyond 16 bits as surrogate pairs.
std::string EncodeUtf16LE(std::wstring_view text);
// The text of a file in either encoding.
std::wstring DecodePlotSettingsText(std::string_view bytes);
// The new file: the current plot's section, then every line of the old text
// outside that plot's old section.
std::wstring ReplacePlotSettingsSection(std::wstring_view oldText, std::wstring_view section,
                                        std::wstring_view plotName);

// Reads the section of plotName into state (fresh); empty on success, else the
// message.
std::wstring ReadPlotSettings(RawViewState& state, std::wstring_view fileText, std::wstring_view plotName);

// The view's save: every pane's axes remembered, then the file written whole
// beside the old one and renamed over it. False when there are no data, the
// file exists but cannot be read or written, or a write fails; the old file is
// then as it was.
bool SavePlotSettings(PlotViewModel& view, const std::wstring& path);
// Reads the file and, when the current plot's section reads cleanly, adopts it
// (adopting the active pane). Otherwise the view is unchanged and the message
// is returned ("" when the file cannot be opened).
bool ApplyPlotSettingsFile(PlotViewModel& view, const std::wstring& path, std::wstring* message = nullptr);

} // namespace tarvex
