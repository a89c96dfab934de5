// Key combination text: "mod", "alt", "shift" then the key, joined by "+", lower case.
// `mod` is Command on Apple platforms and Ctrl elsewhere.
//
//   combinationFromEvent({ key: "Z", ctrlKey: true, shiftKey: true, ... }, false) === "mod+shift+z"
//   combinationFromShortcut("Mod-Shift-\\") === "mod+shift+backslash"

export function isApplePlatform(platform: string): boolean {
  return /Mac|iPhone|iPad/.test(platform);
}

export interface KeyPress {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

/** Punctuation named by its physical key while Mod or Alt is held (layouts change the character). */
const PHYSICAL_NAMES: Readonly<Record<string, string>> = {
  BracketLeft: "bracketleft",
  BracketRight: "bracketright",
  Backslash: "backslash",
  Slash: "slash",
  Comma: "comma",
  Period: "period",
  Backquote: "backquote",
  Semicolon: "semicolon",
  Quote: "quote",
  Minus: "minus",
  Equal: "equal",
};

const CHARACTER_NAMES: Readonly<Record<string, string>> = {
  "[": "bracketleft",
  "]": "bracketright",
  "\\": "backslash",
  "/": "slash",
  ",": "comma",
  ".": "period",
  "`": "backquote",
  ";": "semicolon",
  "'": "quote",
  "-": "minus",
  "=": "equal",
};

function join(mod: boolean, alt: boolean, shift: boolean, key: string): string {
  return [mod ? "mod" : "", alt ? "alt" : "", shift ? "shift" : "", key].filter(Boolean).join("+");
}

export function combinationFromEvent(event: KeyPress, apple: boolean): string {
  const mod = apple ? event.metaKey : event.ctrlKey;
  const alt = event.altKey;
  let key = event.key === " " ? "space" : event.key.toLowerCase();
  if ((mod || alt) && key !== "?") {
    const physical = event.code ? PHYSICAL_NAMES[event.code] : undefined;
    key = physical ?? CHARACTER_NAMES[key] ?? key;
  }
  // Shift is part of a typed symbol ("?", "|") unless the key was named by its physical key.
  const singleSymbol = [...key].length === 1 && !/[\p{L}\p{N}]/u.test(key);
  const shift = event.shiftKey && !singleSymbol;
  return join(mod, alt, shift, key);
}

const SHORTCUT_KEY_NAMES: Readonly<Record<string, string>> = {
  "\\": "backslash",
  ",": "comma",
  ".": "period",
  "`": "backquote",
};

export function combinationFromShortcut(shortcut: string): string {
  const pieces = shortcut.split("-");
  // "Mod--" names the minus key: the empty piece before it belongs to the key.
  let last = pieces.pop() ?? "";
  if (last === "" && pieces.length > 0 && pieces[pieces.length - 1] === "") {
    pieces.pop();
    last = "-";
  }
  const modifiers = new Set(pieces.map((p) => p.toLowerCase()));
  const key = SHORTCUT_KEY_NAMES[last] ?? CHARACTER_NAMES[last] ?? last.toLowerCase();
  return join(modifiers.has("mod"), modifiers.has("alt"), modifiers.has("shift"), key);
}
