// Key texts for people, from one written key ("Mod-Shift-\\"):
//   "long"  the help's form, for this platform:   "Ctrl + Shift + \\" / "⌘ + Shift + \\"
//   "short" menus and toasts, for this platform:  "Ctrl⇧\\" / "⌘⇧\\"
//   "any"   tooltips and the palette, either platform: "Ctrl/⌘ Shift \\"

export type HintForm = "long" | "short" | "any";

const SHORT_NAMES: Readonly<Record<string, string>> = {
  Shift: "⇧",
  Enter: "↵",
  Escape: "esc",
  Backspace: "⌫",
  Delete: "Del",
  ArrowUp: "↑",
  ArrowDown: "↓",
  ArrowLeft: "←",
  ArrowRight: "→",
  Space: "Space",
  Tab: "⇥",
  Home: "Home",
  End: "End",
  "[": "[",
  "]": "]",
  "\\": "\\",
};

/** The pieces of a written key: "Mod--" is Mod and the minus key. */
function pieces(key: string): string[] {
  return key.split("-").filter((piece, i, all) => piece !== "" || i === all.length - 1);
}

function longPiece(piece: string, apple: boolean): string {
  if (piece === "Mod") return apple ? "⌘" : "Ctrl";
  if (piece === "Alt") return apple ? "⌥" : "Alt";
  if (["Shift", "Backspace", "Tab", "\\"].includes(piece)) return piece;
  return piece.toUpperCase();
}

function shortPiece(piece: string, apple: boolean): string {
  if (piece === "Mod") return apple ? "⌘" : "Ctrl";
  if (piece === "Alt") return apple ? "⌥" : "Alt";
  return SHORT_NAMES[piece] ?? piece.toUpperCase();
}

function anyPiece(piece: string): string {
  if (piece === "Mod") return "Ctrl/⌘";
  if (piece === "Alt") return "Alt/⌥";
  if (piece === "Shift" || piece === "\\") return piece;
  return piece.toUpperCase();
}

/** A written key as `aria-keyshortcuts` names it: "Mod-k" is "Control+K Meta+K". */
export function ariaKeyShortcuts(key: string): string {
  const rest = pieces(key)
    .filter((piece) => piece !== "Mod")
    .map((piece) => (piece.length === 1 ? piece.toUpperCase() : piece));
  if (rest.length === pieces(key).length) return rest.join("+");
  return ["Control", "Meta"].map((mod) => [mod, ...rest].join("+")).join(" ");
}

/** A written key as text; a missing key is "—". */
export function keyHint(key: string | undefined, form: HintForm, apple = false): string {
  if (!key) return "—";
  const all = pieces(key);
  if (form === "long") return all.map((p) => longPiece(p, apple)).join(" + ");
  if (form === "short") return all.map((p) => shortPiece(p, apple)).join("");
  return all.map(anyPiece).join(" ");
}
