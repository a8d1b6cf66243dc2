/*
 * Translates between the text of an analysis command (.tran, .fra, .ac, .dc, .noise, .tf) and the
 * fields of its form, and supplies the syntax line and field labels that go with the form's state.
 * A Parse function walks a cursor over the text behind the command word, token by token, so the
 * order of the reads is the order of the syntax. A Build function writes the command anew from the
 * fields and takes from the old command text what the form does not hold: the comment, or the
 * further values of a frequency list. AC and NOISE share their sweep helpers, while DC numbers its
 * sweep kinds differently. No state is kept between calls.
 */
#include "documents/data/analysis_forms.h"

#include "engine/core/string_utils.h"

#include <cwchar>
#include <limits>

namespace tarvex {

namespace {

// The pointer refers to the caller's string, so it is good only while that string lives and stays
// unchanged.
const wchar_t* ValueOrQuestion(const std::wstring& value) { return value.empty() ? L"?" : value.c_str(); }

// A built command: trailing blanks cut, then a blank and the comment when there is one.
std::wstring WithComment(const std::wstring& command, const std::wstring& comment) {
    // Empty last fields leave blanks behind, as in ".tran 0 10m 1m "; cutting them first leaves
    // exactly one blank before the comment.
    std::wstring result = TrimmedRight(command);
    if (!comment.empty()) result += L" " + comment;
    return result;
}

// The line's text after the command word, from where the parsers start.
const wchar_t* AfterCommandWord(const RecognizedCommand& command) {
    // Points into command.line, so the command must outlive every cursor started here.
    return command.line.c_str() + command.restStart;
}

// Popup index of an AC or NOISE sweep word: oct, dec, lin, list.
int FrequencySweepIndex(const std::wstring& word) {
    // The position in this list is the number stored in the form, and FrequencySweepWord turns it
    // back into the word; the two must keep the same order.
    static constexpr const wchar_t* kWords[] = {L"oct", L"dec", L"lin", L"list"};
    for (int k = 0; k < 4; ++k)
        if (EqualsNoCase(word.c_str(), kWords[k])) return k;
    return kNoSweepChosen;
}

// A number other than 1, 2 or 3 is written as oct, so a form without a chosen sweep still gives a
// command with a sweep word.
const wchar_t* FrequencySweepWord(int sweep) {
    switch (sweep) {
    case 1: return L"dec";
    case 2: return L"lin";
    case 3: return L"list";
    default: return L"oct";
    }
}

// The same three fields serve both layouts: for a list they hold the first three frequencies,
// otherwise the point count and the two limits.
FormSyntax FrequencySyntax(int sweep, const wchar_t* listSyntax, const wchar_t* sweepSyntax) {
    if (sweep == 3) return {listSyntax, {L"1st frequency point:", L"2nd frequency point:", L"3rd frequency point:"}};
    const wchar_t* points = sweep == 0 ? L"Number of points per octave:"
                            : sweep == 1 ? L"Number of points per decade:"
                                         : L"Number of points:";
    return {sweepSyntax, {points, L"Start frequency:", L"Stop frequency:"}};
}

// The three frequency texts of a sweep: "?" for each empty one, and for a list
// "?" for the first only when all three are empty.
std::wstring FrequencyValues(int sweep, const std::wstring& points, const std::wstring& startFreq,
                             const std::wstring& stopFreq) {
    // These values are read back by position, so a gap needs its "?": points "10" with both
    // frequencies empty gives "10 ? ?". Without it a stop frequency would be read as the start.
    if (sweep != 3) {
        return std::wstring(ValueOrQuestion(points)) + L" " + ValueOrQuestion(startFreq) + L" " +
               ValueOrQuestion(stopFreq);
    }
    // In a list the place of a value has no meaning, so a gap may stay empty as long as one value
    // is there.
    const bool none = points.empty() && startFreq.empty() && stopFreq.empty();
    return (none ? std::wstring(L"?") : points) + L" " + startFreq + L" " + stopFreq;
}

// What follows the third list value of a command text: after the command word
// and `leadingTokens` more tokens (the output, when `hasOutput`, read whole),
// and the blanks after them.
std::wstring ListTail(const std::wstring& commandText, bool hasOutput, int leadingTokens) {
    // For ".ac list 1 2 3 4 5" the word and four tokens (list 1 2 3) are passed and "4 5" is
    // returned. The text must begin with its command word.
    const wchar_t* cursor = commandText.c_str();
    std::wstring token;
    NextCommandWord(&cursor, token);
    if (hasOutput) NextOutputToken(&cursor, token);
    for (int k = 0; k < leadingTokens; ++k) NextCommandToken(&cursor, token);
    while (IsCommandBlank(*cursor)) ++cursor;
    return cursor;
}

// The command of an AC or NOISE form: the head (command word, and for NOISE the
// output and input), the sweep word and three values; for a list the values
// after the third follow, otherwise the comment.
std::wstring BuildFrequencyCommand(const std::wstring& head, int sweep, const std::wstring& points,
                                   const std::wstring& startFreq, const std::wstring& stopFreq,
                                   const std::wstring& commandText, bool hasOutput) {
    const std::wstring command =
        head + FrequencySweepWord(sweep) + L" " + FrequencyValues(sweep, points, startFreq, stopFreq);
    // NOISE skips five tokens because its input source precedes the sweep word. An oct, dec or lin
    // command also has a sweep word and three values, so after a switch to list its old values are
    // skipped as well. The tail runs to the end of the text and brings a comment there with it, so
    // CommandComment is not added too.
    if (sweep == 3) return WithComment(command, ListTail(commandText, hasOutput, hasOutput ? 5 : 4));
    return WithComment(command, CommandComment(commandText));
}

// Expects the cursor at the sweep word and leaves it behind the third value. An unknown word gives
// kNoSweepChosen, but the three tokens after it are still read.
void ReadFrequencySweep(const wchar_t** rest, int& sweep, std::wstring& points, std::wstring& startFreq,
                        std::wstring& stopFreq) {
    std::wstring word;
    NextCommandToken(rest, word);
    sweep = FrequencySweepIndex(word);
    NextCommandToken(rest, points);
    NextCommandToken(rest, startFreq);
    NextCommandToken(rest, stopFreq);
}

} // namespace

// Transient.

FormSyntax TranSyntax(const TranForm& form) {
    // Follows the same test as BuildTranCommand, so the syntax shown is that of the form it will
    // write.
    if (IsBlankText(form.maxStep.c_str()) && IsBlankText(form.start.c_str()))
        return {L"Syntax:  .tran <Tstop> [<option> [<option>] ...]", {}};
    return {L"Syntax:  .tran <Tprint> <Tstop> [<Tstart> [<Tmaxstep>]] [<option> [<option>] ...]", {}};
}

// Writes the short form while start and maximum step are both blank: stop 10m gives ".tran 10m".
// Otherwise it writes the long one with 0 as the first time, so start 1m gives ".tran 0 10m 1m".
std::wstring BuildTranCommand(const TranForm& form, const std::wstring& commandText) {
    const bool maxBlank = IsBlankText(form.maxStep.c_str());
    const bool startBlank = IsBlankText(form.start.c_str());
    std::wstring command;
    if (maxBlank && startBlank) {
        command = L".tran " + form.stop;
    } else {
        // The maximum step is the fourth value, so a blank start must be filled: stop 10m and step
        // 1u give ".tran 0 10m 0 1u". Left empty, the step would be read as the start time.
        const std::wstring start = startBlank && !maxBlank ? std::wstring(L"0") : form.start;
        command = L".tran 0 " + form.stop + L" " + start + L" " + form.maxStep;
    }
    // Trimmed before the options, each of which brings its own leading blank.
    command = TrimmedRight(command);
    if (form.startup) command += L" startup";
    if (form.steady) command += L" steady";
    if (form.nodiscard) command += L" nodiscard";
    if (form.uic) command += L" uic";
    return WithComment(command, CommandComment(commandText));
}

TranForm ParseTranCommand(const RecognizedCommand& command) {
    TranForm form;
    const wchar_t* rest = AfterCommandWord(command);
    // The option words are looked for before any token is read, because the reads below move rest
    // forward and would hide what they passed.
    form.steady = FindWholeWord(rest, L"steady") != nullptr;
    form.startup = FindWholeWord(rest, L"startup") != nullptr;
    form.nodiscard = FindWholeWord(rest, L"nodiscard") != nullptr;
    // Both spellings set the same flag, and BuildTranCommand writes it as uic.
    form.uic = FindWholeWord(rest, L"uic") || FindWholeWord(rest, L"skipbp");
    std::wstring t[4];
    bool dropping = false;
    for (std::wstring& token : t) {
        NextCommandToken(&rest, token);
        // The first token that is not a number ends the times, and later ones are dropped even if
        // numeric: ".tran 10m startup" leaves only 10m.
        if (dropping || !LooksNumeric(token.c_str())) {
            dropping = true;
            token.clear();
        }
    }
    // A single number is the stop time. With two or more the stop is the second, and the first is
    // not kept in the form: ".tran 0 10m 1m 1u" gives stop 10m, start 1m and step 1u.
    if (t[1].empty()) {
        form.stop = t[0];
    } else {
        form.stop = t[1];
        form.start = t[2];
        form.maxStep = t[3];
    }
    return form;
}

// Frequency response analysis.

FormSyntax FraSyntax() { return {L"Syntax:  .fra [[dtmax=<value>] [tstart=<value>] [uic] [startup] ...]", {}}; }

// The times carry their names, so a blank one is simply left out and needs no placeholder.
std::wstring BuildFraCommand(const FraForm& form, const std::wstring& commandText) {
    std::wstring command = L".fra";
    if (!IsBlankText(form.maxStep.c_str())) command += L" dtmax=" + form.maxStep;
    if (!IsBlankText(form.start.c_str())) command += L" tstart=" + form.start;
    if (form.startup) command += L" startup";
    if (form.uic) command += L" uic";
    const std::wstring comment = CommandComment(commandText);
    if (!comment.empty()) command += L" " + comment;
    return command;
}

FraForm ParseFraCommand(const RecognizedCommand& command) {
    FraForm form;
    const wchar_t* rest = AfterCommandWord(command);
    // Searched before the loop, which moves rest to the end of the text.
    form.startup = FindWholeWord(rest, L"startup") != nullptr;
    form.uic = FindWholeWord(rest, L"uic") || FindWholeWord(rest, L"skipbp");
    for (std::wstring token;;) {
        NextCommandToken(&rest, token);
        // An empty token marks the end of the text.
        if (token.empty()) break;
        if (token.find(L"tstart=") != std::wstring::npos) form.start = token.substr(7);
        else if (token.find(L"dtmax=") != std::wstring::npos) form.maxStep = token.substr(6);
    }
    return form;
}

// Small-signal AC.

FormSyntax AcSyntax(int sweep) {
    return FrequencySyntax(sweep, L"Syntax:  .ac list <Freq1> [<Freq2> [<Freq3> [...]]]",
                           L"Syntax:  .ac <oct, dec, lin> <Npoints> <StartFreq> <EndFreq>");
}

std::wstring BuildAcCommand(const AcForm& form, const std::wstring& commandText) {
    // The head ends in a blank because the sweep word is joined directly to it; false says that no
    // output stands before the sweep.
    return BuildFrequencyCommand(L".ac ", form.sweep, form.points, form.startFreq, form.stopFreq, commandText, false);
}

AcForm ParseAcCommand(const RecognizedCommand& command) {
    AcForm form;
    const wchar_t* rest = AfterCommandWord(command);
    ReadFrequencySweep(&rest, form.sweep, form.points, form.startFreq, form.stopFreq);
    return form;
}

// DC sweeps.

FormSyntax DcSyntax(int sweepTab, int kind) {
    // There are three sweep tabs, 0 to 2; any other number gets an empty syntax and no labels.
    if (sweepTab < 0 || sweepTab > 2) return {};
    // Kind 3 is a list, whose first three values take the places of start, stop and increment.
    if (kind == 3) {
        return {L"Syntax:  .dc <Source1> list <Value1> [<Value2> [...]] [<source2> ...]",
                {L"1st source value:", L"2nd source value:", L"3rd source value:"}};
    }
    const wchar_t* syntax = sweepTab == 0 ? L"Syntax:  .dc [<oct,dec,lin>] <Source1> <Start> <Stop> [<Incr>] [<source2> ...]"
                                          : L"Syntax:  .dc <Source1> [<oct,dec,lin>] <Start> <Stop> [<Incr>] [<source2> ...]";
    const wchar_t* increment = kind == 1   ? L"Number of points per octave:"
                               : kind == 2 ? L"Number of points per decade:"
                                           : L"Increment:";
    return {syntax, {L"Start value:", L"Stop value:", increment}};
}

// Writes up to three sweeps in tab order. The first one's empty source becomes "?", whereas a
// later sweep without a source is left out, so filling tabs 0 and 2 gives a command with two
// sweeps that reads back into tabs 0 and 1.
std::wstring BuildDcCommand(const DcForm& form, const std::wstring& commandText) {
    std::wstring command = L".dc";
    for (int k = 0; k < 3; ++k) {
        const DcSweep& sweep = form.sweeps[static_cast<std::size_t>(k)];
        if (k > 0 && sweep.source.empty()) continue;
        const std::wstring source = k == 0 ? std::wstring(ValueOrQuestion(sweep.source)) : sweep.source;
        if (sweep.kind == 3) {
            command += L" " + source + L" list";
            // Empty values are skipped, and a single "?" stands in when all three are empty: ".dc
            // V1 list ?".
            for (const std::wstring* value : {&sweep.start, &sweep.stop, &sweep.increment})
                if (!value->empty()) command += L" " + *value;
            if (sweep.start.empty() && sweep.stop.empty() && sweep.increment.empty()) command += L" ?";
            continue;
        }
        if (sweep.kind < 0 || sweep.kind > 3) continue;
        if (sweep.kind == 1) command += k == 0 ? L" oct" : L" oct ";
        if (sweep.kind == 2) command += L" dec";
        command += L" " + source + L" " + ValueOrQuestion(sweep.start) + L" " + ValueOrQuestion(sweep.stop);
        // The increment is optional and last, so it gets no "?" when empty: V1 from 0 to 5 gives
        // ".dc V1 0 5".
        if (!sweep.increment.empty()) command += L" " + sweep.increment;
    }
    return WithComment(command, CommandComment(commandText));
}

// Reads up to three sweeps and notes where each ends, then picks the tab of the sweep the caret is
// in. The caret must be counted from the start of the command text, as the ends are.
DcParse ParseDcCommand(const RecognizedCommand& command, std::size_t caret) {
    DcParse result;
    const wchar_t* const rest = AfterCommandWord(command);
    const wchar_t* cursor = rest;
    std::array<std::size_t, 3> ends;
    // A sweep that is never reached keeps the largest number as its end, so a caret behind the
    // last sweep read selects the next tab.
    ends.fill(std::numeric_limits<std::size_t>::max());
    // Where a sweep ends, counted in the command text: the end of its command
    // word and what was read after it.
    const auto endHere = [&] { return command.firstWordEnd + static_cast<std::size_t>(cursor - rest); };
    std::wstring token;
    // A sweep the text does not reach keeps empty fields and shows "?".
    for (DcSweep& sweep : result.form.sweeps) sweep.kind = kNoSweepChosen;
    for (std::size_t k = 0; k < 3; ++k) {
        DcSweep& sweep = result.form.sweeps[k];
        NextCommandToken(&cursor, token);
        if (token.empty()) {
            ends[k] = endHere();
            break;
        }
        // The position is the DC kind: lin 0, oct 1, dec 2. The frequency sweeps use oct 0, dec 1,
        // lin 2, so the two numberings must not be mixed; only list is 3 in both.
        static constexpr const wchar_t* kSweepWords[] = {L"lin", L"oct", L"dec"};
        int kind = -1;
        for (int w = 0; w < 3; ++w)
            if (EqualsNoCase(token.c_str(), kSweepWords[w])) kind = w;
        // From here on the sweep exists in the text; without a sweep word it counts as linear.
        sweep.kind = 0;
        if (kind >= 0) {
            sweep.kind = kind;
            NextCommandToken(&cursor, sweep.source);
        } else {
            sweep.source = token;
            // What follows the source is either the word list or already the start value; in the
            // second case the cursor goes back so that the value is read again below.
            const wchar_t* before = cursor;
            NextCommandToken(&cursor, token);
            if (token.empty()) {
                ends[k] = endHere();
                break;
            }
            if (EqualsNoCase(token.c_str(), L"list")) sweep.kind = 3;
            else cursor = before;
        }
        bool last = false;
        if (sweep.kind == 3) {
            // The first three values; a list may hold fewer before the next source.
            for (std::wstring* value : {&sweep.start, &sweep.stop, &sweep.increment}) {
                const wchar_t* before = cursor;
                NextCommandToken(&cursor, *value);
                // A token that is not a number is taken for the start of the next sweep and put
                // back: in "V1 list 1 2 V2 0 5 1" V1 gets 1 and 2, and V2 is read in the next
                // round.
                if (!LooksNumeric(value->c_str())) {
                    value->clear();
                    cursor = before;
                    break;
                }
            }
            // Passes over the values after the third, so that the next round starts at a source
            // and not in the middle of the list. At the end of the text the loop stops because an
            // empty token must not count as numeric.
            for (;;) {
                const wchar_t* before = cursor;
                NextCommandToken(&cursor, token);
                if (!LooksNumeric(token.c_str())) {
                    cursor = before;
                    break;
                }
            }
            // A list may fill all three fields or none and still be the last sweep, so the
            // remaining text decides here and not an empty field.
            last = *cursor == 0 || IsBlankText(cursor);
        } else {
            NextCommandToken(&cursor, sweep.start);
            NextCommandToken(&cursor, sweep.stop);
            NextCommandToken(&cursor, sweep.increment);
            // The tokens are read in a row, so an empty third one means the text has ended.
            last = sweep.increment.empty();
        }
        ends[k] = endHere();
        if (last) break;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        // The ends rise from sweep to sweep, so the first one not before the caret belongs to its
        // sweep. With the caret behind three complete sweeps none fits, and sweepTab keeps its
        // initial value.
        if (ends[k] >= caret) {
            result.sweepTab = static_cast<int>(k);
            break;
        }
    }
    return result;
}

// Noise.

FormSyntax NoiseSyntax(int sweep) {
    return FrequencySyntax(sweep, L"Syntax:  .noise V(<out>[,<ref>]) <src> list <Freq1> [<Freq2> [<Freq3> [...]]]",
                           L"Syntax:  .noise V(<out>[,<ref>]) <src> <oct, dec, lin> <Npoints> <StartFreq> <EndFreq>");
}

std::wstring BuildNoiseCommand(const NoiseForm& form, const std::wstring& commandText) {
    // Output and input are read back by position, so each gets its "?" when empty; the final blank
    // separates the sweep word.
    const std::wstring head =
        L".noise " + std::wstring(ValueOrQuestion(form.output)) + L" " + ValueOrQuestion(form.input) + L" ";
    return BuildFrequencyCommand(head, form.sweep, form.points, form.startFreq, form.stopFreq, commandText, true);
}

NoiseForm ParseNoiseCommand(const RecognizedCommand& command) {
    NoiseForm form;
    const wchar_t* rest = AfterCommandWord(command);
    // The output has a reader of its own, since V(out,ref) must stay one text; the input and the
    // sweep follow in the order BuildNoiseCommand writes them.
    NextOutputToken(&rest, form.output);
    NextCommandToken(&rest, form.input);
    ReadFrequencySweep(&rest, form.sweep, form.points, form.startFreq, form.stopFreq);
    return form;
}

// Transfer function and operating point.

FormSyntax TfSyntax() { return {L"Syntax:  .tf V(<out>[,<ref>]) <src>", {}}; }

// With both fields empty the result is ".tf ? ?", followed by the comment of the old text if it
// had one.
std::wstring BuildTfCommand(const TfForm& form, const std::wstring& commandText) {
    return WithComment(L".tf " + std::wstring(ValueOrQuestion(form.output)) + L" " + ValueOrQuestion(form.source),
                       CommandComment(commandText));
}

TfForm ParseTfCommand(const RecognizedCommand& command) {
    TfForm form;
    const wchar_t* rest = AfterCommandWord(command);
    // Must come first: it moves the cursor past the whole output, so the next plain token is the
    // source.
    NextOutputToken(&rest, form.output);
    NextCommandToken(&rest, form.source);
    return form;
}

FormSyntax OpSyntax() { return {L"Syntax:  .op", {}}; }

} // namespace tarvex
