// Character encodings of statement files. Many banks still export Windows-1252
// or ISO-8859-2; bytes that are valid UTF-8 are always read as UTF-8.

export type CsvEncoding = "utf-8" | "windows-1252" | "iso-8859-2";

export const CSV_ENCODINGS: readonly CsvEncoding[] = ["utf-8", "windows-1252", "iso-8859-2"];

export const CSV_ENCODING_LABELS: Readonly<Record<CsvEncoding, string>> = {
  "utf-8": "UTF-8",
  "windows-1252": "Windows-1252 (Western European)",
  "iso-8859-2": "ISO-8859-2 (Central European)",
};

export function isCsvEncoding(value: unknown): value is CsvEncoding {
  return value === "utf-8" || value === "windows-1252" || value === "iso-8859-2";
}

export function isUtf8(bytes: Uint8Array): boolean {
  try {
    new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    return true;
  } catch {
    return false;
  }
}

// Bytes that are letters of Central European languages in ISO-8859-2 (š ž ł ą ś ź Š Ž Ł Ą Ś Ź ť Ť)
// but symbols in Windows-1252 (¹ ¾ ³ ± º ¼ © ® £ ¡ ¦ ¬ » «), so a letter next to one tells them apart.
const LATIN2_LETTERS = new Set([
  0xb9, 0xbe, 0xb3, 0xb1, 0xb6, 0xbc, 0xa9, 0xae, 0xa3, 0xa1, 0xa6, 0xac, 0xbb, 0xab,
]);

function isLetterByte(byte: number | undefined): boolean {
  if (byte === undefined) return false;
  return (byte >= 0x41 && byte <= 0x5a) || (byte >= 0x61 && byte <= 0x7a) || byte >= 0xc0;
}

/** The encoding a file's bytes most likely use. */
export function detectEncoding(bytes: Uint8Array): CsvEncoding {
  if (isUtf8(bytes)) return "utf-8";
  let latin2 = 0;
  let cp1252 = 0;
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i] as number;
    if (byte < 0x80) continue;
    // 0x80–0x9F are printable in Windows-1252 (€ ‚ „ … ‘ ’ “ ” – —) but control codes in ISO-8859-2.
    if (byte <= 0x9f) cp1252 += 2;
    else if (LATIN2_LETTERS.has(byte) && (isLetterByte(bytes[i - 1]) || isLetterByte(bytes[i + 1]))) latin2++;
  }
  return latin2 > cp1252 ? "iso-8859-2" : "windows-1252";
}

// Windows-1252's characters for 0x80–0x9F (undefined bytes stay as they are). Some
// runtimes decode "windows-1252" as ISO-8859-1 and leave these as control codes.
const CP1252_HIGH =
  "\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f" +
  "\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178";

/** The file's text in the chosen encoding; invalid UTF-8 sequences become U+FFFD. */
export function decodeCsvBytes(bytes: Uint8Array, encoding: CsvEncoding): string {
  const text = new TextDecoder(encoding).decode(bytes);
  if (encoding !== "windows-1252") return text;
  return text.replace(/[\u0080-\u009f]/g, (ch) => CP1252_HIGH[ch.charCodeAt(0) - 0x80] as string);
}
