// The one option parser of the maskfmt subcommands.
#include "cli/cli_options.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "cli/cli_io.h"

namespace maskfmt::cli {

namespace {

constexpr OptionSpec help_option{'h', "help", false};

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "-x" or "--long": an option; "-1.5", "-", "-# ##0": an operand.
bool looks_like_option(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && (arg[1] == '-' || is_letter(arg[1]));
}

const OptionSpec* find_short(const CommandSpec& spec, char c) {
  for (const OptionSpec& o : spec.options) {
    if (o.short_name != 0 && o.short_name == c) return &o;
  }
  return c == help_option.short_name ? &help_option : nullptr;
}

const OptionSpec* find_long(const CommandSpec& spec, std::string_view name) {
  for (const OptionSpec& o : spec.options) {
    if (o.long_name == name) return &o;
  }
  return name == help_option.long_name ? &help_option : nullptr;
}

// Prints "maskfmt COMMAND: " and the pieces of the message, then the usage; gives 2.
int usage_error(const CommandSpec& spec, std::initializer_list<std::string_view> pieces) {
  std::string message;
  for (std::string_view piece : pieces) message.append(piece);
  report_error(spec.name, message);
  std::fputs(spec.usage, stderr);
  return 2;
}

// An unknown option that is most likely a value: names the way to pass it, without the usage.
int value_hint(const CommandSpec& spec, std::string_view arg) {
  report_error(spec.name, std::string("unknown option ") + std::string(arg) +
                              " (a value that starts with \"-\" goes after \"--\")");
  return 2;
}

}  // namespace

std::optional<std::string_view> ParsedArgs::value(std::string_view long_name) const {
  std::optional<std::string_view> found;
  for (const auto& [option, value] : given) {
    if (option->long_name == long_name) found = value;
  }
  return found;
}

bool ParsedArgs::flag(std::string_view long_name) const {
  for (const auto& [option, value] : given) {
    if (option->long_name == long_name) return true;
  }
  return false;
}

std::optional<int> parse_args(const CommandSpec& spec, Args args, ParsedArgs& parsed) {
  parsed = ParsedArgs{};
  std::size_t i = 0;
  bool ended_by_marker = false;
  for (; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      ++i;
      ended_by_marker = true;
      break;
    }
    if (!looks_like_option(arg)) break;
    if (arg[1] == '-') {
      // --name, --name=value, --name value
      const std::size_t eq = arg.find('=');
      const std::string_view name = arg.substr(2, eq == std::string_view::npos ? eq : eq - 2);
      const OptionSpec* option = find_long(spec, name);
      if (option == nullptr) return usage_error(spec, {"unknown option --", name});
      std::string_view value;
      if (eq != std::string_view::npos) {
        if (!option->takes_value && !option->value_optional) {
          return usage_error(spec, {"option --", name, " takes no value"});
        }
        value = arg.substr(eq + 1);
      } else if (option->takes_value) {
        if (i + 1 >= args.size()) {
          return usage_error(spec, {"option --", name, " needs a value"});
        }
        value = args[++i];
      }
      parsed.given.emplace_back(option, value);
      continue;
    }
    // -x, -xVALUE, -x VALUE, and grouped flags -ab.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const OptionSpec* option = find_short(spec, arg[k]);
      if (option == nullptr) {
        // The first letter unknown: the whole argument is named, since it may be a value
        // that was meant as an operand ("-EUR$1.29"); one longer than a letter gets the way to
        // write it rather than the usage.
        if (k == 1 && arg.size() > 2) return value_hint(spec, arg);
        if (k == 1) return usage_error(spec, {"unknown option ", arg});
        return usage_error(spec, {"unknown option -", arg.substr(k, 1)});
      }
      if (!option->takes_value) {
        parsed.given.emplace_back(option, std::string_view());
        continue;
      }
      std::string_view value = arg.substr(k + 1);
      if (value.empty()) {
        if (i + 1 >= args.size()) {
          return usage_error(spec, {"option -", arg.substr(k, 1), " needs a value"});
        }
        value = args[++i];
      }
      parsed.given.emplace_back(option, value);
      break;
    }
  }
  if (parsed.flag(help_option.long_name)) {
    std::fputs(spec.usage, stdout);
    return 0;
  }
  parsed.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (!ended_by_marker) {
    // A "--" after the first operand still ends the options (there are none after it).
    for (auto it = parsed.operands.begin(); it != parsed.operands.end(); ++it) {
      if (*it == "--") {
        parsed.operands.erase(it);
        break;
      }
    }
  }
  if (parsed.operands.size() < spec.min_operands) return usage_error(spec, {"missing argument"});
  if (parsed.operands.size() > spec.max_operands) {
    return usage_error(spec, {"unexpected argument ", parsed.operands[spec.max_operands]});
  }
  return std::nullopt;
}

}  // namespace maskfmt::cli
