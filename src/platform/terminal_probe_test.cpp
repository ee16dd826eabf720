/*
 * Feeds fixed byte strings and hand-built replies to the probe's functions and compares the exact
 * text that comes back, so no terminal is needed. The data takes the start-up path: TakeReplies
 * sorts input into answers, typed keys and an unfinished tail, PlanTerminal turns the answers into
 * a plan, and the mode functions turn the plan into escape sequences. Window resizing, the advice
 * for small windows, package names and padding are tested apart from that path, and the tests
 * share no state.
 */
#include "platform/terminal_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TerminalProbeTest, RepliesAreTakenAndTypedKeysKept) {
  // xterm 379 as measured, with keys typed while it answered.
  std::string pending, typed;
  TerminalReplies r;
  // False although two replies were taken, 41;379 as id and version and 8;24;80 as the size: the
  // primary attributes reply alone ends a round. The arrow key also starts with Esc [ but stays
  // typed.
  EXPECT_FALSE(TakeReplies("ab\x1b[>41;379;0c\x1b[8;24;80t\x1b[A", &pending, &r,
                           &typed));
  EXPECT_TRUE(TakeReplies("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c\x1b",
                          &pending, &r, &typed));
  EXPECT_EQ(typed, "ab\x1b[A");
  EXPECT_EQ(pending, "\x1b");  // maybe the Esc key, maybe the next reply
  EXPECT_TRUE(r.primary_attributes);
  EXPECT_EQ(r.terminal_id, kXtermId);
  EXPECT_EQ(r.terminal_version, 379);
  EXPECT_EQ(r.text_rows, 24);
  EXPECT_EQ(r.text_cols, 80);
  // -1 stands for no answer, while the 0 further down is an answer with no flags set.
  EXPECT_EQ(r.kitty_flags, -1);
  // A reply split across reads, then xterm's modifyOtherKeys and kitty's
  // flags.
  EXPECT_FALSE(TakeReplies("[>4;", &pending, &r, &typed));
  // The held Esc, "[>4;" and "2m" join into one reply of value 2, so pending must be carried from
  // call to call.
  EXPECT_FALSE(TakeReplies("2m\x1b[?0u", &pending, &r, &typed));
  EXPECT_EQ(r.modify_other_keys, 2);
  EXPECT_EQ(r.kitty_flags, 0);
  EXPECT_EQ(typed, "ab\x1b[A");
}

TEST(TerminalProbeTest, PlansByTerminal) {
  TerminalReplies xterm;
  xterm.primary_attributes = true;
  xterm.terminal_id = kXtermId;
  xterm.text_rows = 24;
  TerminalPlan p = PlanTerminal(xterm, false);
  EXPECT_TRUE(p.modify_other_keys && p.meta_sends_escape && p.may_resize);
  EXPECT_FALSE(p.unambiguous_keys);  // not confirmed by its value
  // Even 0 confirms the keys, since it shows that the terminal answers this question.
  xterm.modify_other_keys = 0;
  p = PlanTerminal(xterm, false);
  EXPECT_TRUE(p.unambiguous_keys);
  EXPECT_EQ(SaveModesText(p), "\x1b[?1;25;1036s");
  EXPECT_EQ(StartModesText(p, "\x1b[?1l\x1b>"),
            "\x1b[?1l\x1b>\x1b[?1036h\x1b[>4;2m");
  EXPECT_EQ(EndModesText(p), "\x1b[>4;0m");
  EXPECT_EQ(SavedModesBackText(p), "\x1b[?1;25;1036r");

  TerminalReplies kitty;
  kitty.primary_attributes = true;
  kitty.terminal_id = 1;
  kitty.kitty_flags = 0;
  p = PlanTerminal(kitty, false);
  EXPECT_TRUE(p.kitty_keys && p.unambiguous_keys);
  EXPECT_FALSE(p.meta_sends_escape || p.modify_other_keys);
  // Kitty keeps a stack of flags: this pushes an entry and the ending text pops it, so nothing
  // needs saving.
  EXPECT_EQ(StartModesText(p, ""), "\x1b[>1u");
  EXPECT_EQ(EndModesText(p), "\x1b[<u");
  EXPECT_EQ(SaveModesText(p) + SavedModesBackText(p), "");

  TerminalReplies tmux;
  tmux.primary_attributes = true;
  tmux.terminal_id = kTmuxId;
  tmux.text_rows = 24;
  p = PlanTerminal(tmux, true);
  EXPECT_TRUE(p.tmux_extended_keys);
  // The same 24 rows allow resizing under xterm, but not here.
  EXPECT_FALSE(p.unambiguous_keys || p.may_resize || p.meta_sends_escape);
  EXPECT_EQ(EndModesText(p), "\x1b[>4m");

  TerminalReplies vte;  // answers its size but no key protocol
  vte.primary_attributes = true;
  vte.terminal_id = 65;
  vte.text_rows = 24;
  p = PlanTerminal(vte, false);
  EXPECT_EQ(StartModesText(p, "K"), "K");
  EXPECT_FALSE(p.unambiguous_keys);
  EXPECT_TRUE(p.may_resize);
}

TEST(TerminalProbeTest, OldSizeGoesBackOnlyToTheWindowAskedFor) {
  ResizeRequest request;
  EXPECT_EQ(SizeBackText(request, 24, 80), "");
  // Each dimension takes the larger of present and needed: 25 rows over 24, but the present 100
  // columns over 80.
  EXPECT_EQ(AskForSize(24, 100, 25, 80, &request), "\x1b[8;25;100t");
  EXPECT_EQ(SizeBackText(request, 24, 100), "");  // it never grew
  EXPECT_EQ(SizeBackText(request, 25, 100), "\x1b[8;24;100t");
  EXPECT_EQ(SizeBackText(request, 30, 100), "");  // resized by the operator
}

TEST(TerminalProbeTest, TooSmallAdviceByTerminal) {
  static const struct {
    TerminalKind kind;
    bool asked;
    const char* advice;
  } cases[] = {
      {kTermXterm, false, "xterm -xrm 'XTerm*allowWindowOps: true'"},
      {kTermXterm, true, "Powieksz okno xterm do 80 x 25."},
      {kTermTmux, false, "tmux set status off"},
      {kTermLinuxConsole, false, "setfont"},
      {kTermOther, false, "80 x 25 w ustawieniach terminala"},
  };
  for (const auto& c : cases) {
    // Columns come first here, unlike the rows-first size functions above.
    std::vector<std::string> lines = TooSmallLines(80, 24, c.kind, c.asked);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Okno terminala jest za male: 80 x 24.");
    std::string all;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 60u) << line;  // fits a narrow window too
      // Where char is signed, bytes from 0x80 up would be negative and pass without the cast.
      for (char ch : line)
        EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << line;
      all += line + "\n";
    }
    EXPECT_NE(all.find(c.advice), std::string::npos) << all;
  }
}

TEST(TerminalProbeTest, TerminfoPackages) {
  EXPECT_EQ(TerminfoPackage("xterm-kitty"), "kitty-terminfo");
  EXPECT_EQ(TerminfoPackage("foot"), "foot-terminfo");
  EXPECT_EQ(TerminfoPackage("alacritty"), "ncurses-term");
  EXPECT_EQ(TerminfoPackage("kitty"), "ncurses-term");
  EXPECT_EQ(ResizeText(25, 80), "\x1b[8;25;80t");
}

// Only well-formed padding goes; an empty, unclosed or bare marker stays as text.
TEST(TerminalProbeTest, PaddingIsLeftOutOfTextsWrittenDirectly) {
  static const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},  // vt100's clear
      {"\x1b[m\x0f$<2>\x1b[?25h", "\x1b[m\x0f\x1b[?25h"},
      {"\x1b[K$<3.5*/>", "\x1b[K"},
      {"\x1b[?1036$p", "\x1b[?1036$p"},  // no padding: a request
      {"$<>", "$<>"},
      {"$<12", "$<12"},
      {"$", "$"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithoutPadding(c.in), c.out) << c.in;
}

}  // namespace
