// `help` on the script utilities shows their help texts and argument help as written in their
// specs; on other names it says what they hold.
#include <gtest/gtest.h>

#include <string>

#include "eval/runtime.h"
#include "util/assign.h"
#include "util/capture.h"
#include "util/composite.h"
#include "util/with.h"

namespace {

using maskfmt::script::Runtime;

std::string help_of(Runtime& rt, const std::string& name) {
  std::string out;
  rt.out = [&out](std::string_view s) { out += s; };
  maskfmt::script::Outcome r = rt.protect([&] { return rt.do_text("help " + name); });
  if (!r.ok) return rt.error_text(r.error);
  return out;
}

struct Case {
  const char* name;
  const char* out;
};

TEST(Help, UtilityTexts) {
  const Case cases[] = {
      {"trap",
       "trap code /all /catch handler\n"
       "  Try to DO a block and return its value or an error\n"
       "Arguments:\n"
       "  code [list!]\n"
       "Options:\n"
       "  /all - Catch also BREAK, CONTINUE, RETURN, EXIT and THROW exceptions\n"
       "  /catch - If provided, called upon exceptiontion and handler's value is returned\n"
       "    handler [list! any-function!] - A function of the error, or a list that uses "
       "THROWN\n"},
      {"attempt",
       "attempt code /safer\n"
       "  Tries to evaluate a block and returns result or NONE on error\n"
       "Arguments:\n"
       "  code [list!]\n"
       "Options:\n"
       "  /safer - Capture all possible errors and exceptions\n"},
      {"fcatch",
       "fcatch filter code /handler on-throw\n"
       "  Eval CODE and catch a throw from it when FILTER returns a truthy value\n"
       "Arguments:\n"
       "  filter [list!] - Filter block with word THROWN set to the thrown value\n"
       "  code [list!] - Code to evaluate\n"
       "Options:\n"
       "  /handler - Specify a handler to be called on successful catch\n"
       "    on-throw [list!] - Has word THROWN set to the thrown value\n"},
      {"pcatch",
       "pcatch cases code\n"
       "  Eval CODE and forward thrown value into CASES as 'THROWN'\n"
       "Arguments:\n"
       "  cases [list!] - CASE block to evaluate after throw (normally not evaluated)\n"
       "  code [list!] - Code to evaluate\n"},
      {"thrown", "thrown\n  Value of the last THROW from FCATCH or PCATCH\n"},
      {"selective-catch",
       "selective-catch type id code /default value\n"
       "  Evaluate CODE and return errors of given TYPE & ID only, while rethrowing all others\n"
       "Arguments:\n"
       "  type [word!]\n"
       "  id [word!]\n"
       "  code [list!]\n"
       "Options:\n"
       "  /default - Return this value on successful catch instead of the error object\n"
       "    value [any-type!]\n"},
      {"catch-return",
       "catch-return code\n"
       "  Evaluate CODE catching RETURN and EXIT (for use in loops)\n"
       "Arguments:\n"
       "  code [list!]\n"},
      {"catch-a-break",
       "catch-a-break code\n"
       "  Evaluate CODE catching BREAK (for use in loops)\n"
       "Arguments:\n"
       "  code [list!]\n"},
      {"catch-continue",
       "catch-continue code\n"
       "  Evaluate CODE catching CONTINUE (for use in loops)\n"
       "Arguments:\n"
       "  code [list!]\n"},
      {"once",
       "once :word val\n"
       "  Set value of WORD to VAL only if it's unset\n"
       "Arguments:\n"
       "  :word [set-word!]\n"
       "  val - New value\n"},
      {"default",
       "default :subj val\n"
       "  If SUBJ's value is none, set it to VAL\n"
       "Arguments:\n"
       "  :subj [set-word! set-path!]\n"
       "  val - New value\n"},
      {"maybe",
       "maybe :subj val\n"
       "  If SUBJ's value is not strictly equal to VAL, set it to VAL (for use in reactivity)\n"
       "Arguments:\n"
       "  :subj [set-word! set-path!]\n"
       "  val - New value\n"},
      {"import",
       "import ctx\n"
       "  Import words from context CTX into the global namespace\n"
       "Arguments:\n"
       "  ctx [object!]\n"},
      {"export",
       "export words\n"
       "  Export a set of bound words into the global namespace\n"
       "Arguments:\n"
       "  words [list!]\n"},
      {"anonymize",
       "anonymize word value\n"
       "  Return WORD bound in an anonymous context and set to VALUE\n"
       "Arguments:\n"
       "  word [any-word!]\n"
       "  value [any-type!]\n"},
      {"with",
       "with ctx code\n"
       "  Bind CODE to a given context CTX\n"
       "Arguments:\n"
       "  ctx [object! function! any-word! list!] - List [x: ...] becomes a context; any other "
       "list is a list of contexts\n"
       "  code [list! group!]\n"},
      {"composite",
       "composite ctx str /trap on-err\n"
       "  Return STR with parenthesized expressions evaluated and formed\n"
       "Arguments:\n"
       "  ctx [list! object! function! any-word!] - Bind expressions to CTX - in any format "
       "accepted by WITH function\n"
       "  str [any-string!] - String to interpolate\n"
       "Options:\n"
       "  /trap - Trap evaluation errors and insert text instead\n"
       "    on-err [any-string! any-function!] - A string, or a function of the error\n"},
  };
  Runtime rt;
  maskfmt::util::install_with(rt);
  maskfmt::util::install_error_capture(rt);
  maskfmt::util::install_composite(rt);
  maskfmt::util::install_assignment(rt);
  maskfmt::util::install_exit_catching(rt);
  for (const Case& c : cases) EXPECT_EQ(help_of(rt, c.name), c.out) << c.name;
}

TEST(Help, OtherNames) {
  const Case cases[] = {
      {"o/plus",
       "value1 o/plus value2\n  Sum of two values\nArguments:\n"
       "  value1 [number! char! pair! time!]\n  value2 [number! char! pair! time!]\n"},
      {"f", "f 'x :y\n  Doubles\nArguments:\n  'x\n  :y [integer!] - the count\n"},
      {"o/f", "o/f a\nArguments:\n  a\n"},
      {"n", "n is a value of kind integer!: 5\n"},
      // a long source form is cut to 60 characters
      {"o",
       "o is a value of kind object!: make object! [f: func [a] [a] plus: make op! [[\"Sum of two "
       "v\n"},
      {"nothing-here", "nothing-here has no value\n"},
      {"o/missing", "o/missing has no value\n"},
  };
  Runtime rt;
  rt.do_text(
      "f: func [\"Doubles\" 'x :y [integer!] \"the count\" /local t] [x] n: 5 "
      "o: context [f: func [a] [a] plus: :+]");
  for (const Case& c : cases) EXPECT_EQ(help_of(rt, c.name), c.out) << c.name;
}

}  // namespace
