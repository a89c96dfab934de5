import { describe, expect, it } from "vitest";
import { CSV_ENCODINGS, decodeCsvBytes, detectEncoding, type CsvEncoding } from "./csv-encoding";

/** The text's bytes in a single-byte code page, from the platform's own table of it. */
function singleByte(text: string, encoding: string): Uint8Array {
  const table = new TextDecoder(encoding).decode(Uint8Array.from({ length: 256 }, (_, i) => i));
  return Uint8Array.from(
    [...text].map((ch) => {
      const byte = table.indexOf(ch);
      if (byte < 0) throw new Error(`${ch} is not in ${encoding}`);
      return byte;
    }),
  );
}

function utf16(text: string, littleEndian: boolean, bom: boolean): Uint8Array {
  const units = [...(bom ? "\ufeff" : ""), ...text].map((ch) => ch.charCodeAt(0));
  const out = new Uint8Array(units.length * 2);
  units.forEach((u, i) => {
    out[i * 2 + (littleEndian ? 0 : 1)] = u & 0xff;
    out[i * 2 + (littleEndian ? 1 : 0)] = u >> 8;
  });
  return out;
}

const GERMAN = "Buchungstag;Empfänger;Betrag\n01.02.2024;Bäckerei Müller;-4,20\n";
const SLOVENE = "Datum;Opis;Znesek\n01.02.2024;Plačilo Šparkasse, račun za ogrevanje;-45,00\n";
const RUSSIAN = "Дата;Описание;Сумма\n01.02.2024;Оплата продуктов в магазине;-450,00\n";
const LITHUANIAN = "Data;Aprašymas;Suma\n2024-02-01;Mokėjimas už šildymą;-45,00\n";

describe("detectEncoding", () => {
  it.each<[string, Uint8Array, CsvEncoding, string]>([
    [
      "UTF-16 LE with a byte order mark (Excel's Unicode text)",
      utf16(GERMAN, true, true),
      "utf-16le",
      GERMAN,
    ],
    ["UTF-16 LE without one", utf16(GERMAN, true, false), "utf-16le", GERMAN],
    ["UTF-16 BE without one", utf16(GERMAN, false, false), "utf-16be", GERMAN],
    ["UTF-8 with a byte order mark", new TextEncoder().encode(`\ufeff${RUSSIAN}`), "utf-8", RUSSIAN],
    ["Windows-1252", singleByte(GERMAN, "windows-1252"), "windows-1252", GERMAN],
    ["Windows-1250", singleByte(SLOVENE, "windows-1250"), "windows-1250", SLOVENE],
    ["ISO-8859-2", singleByte(SLOVENE, "iso-8859-2"), "iso-8859-2", SLOVENE],
    ["Windows-1251", singleByte(RUSSIAN, "windows-1251"), "windows-1251", RUSSIAN],
    ["KOI8-R", singleByte(RUSSIAN, "koi8-r"), "koi8-r", RUSSIAN],
    ["Windows-1257", singleByte(LITHUANIAN, "windows-1257"), "windows-1257", LITHUANIAN],
    // "テスト" (test) in Shift_JIS and "工资" (wages) in GB18030.
    ["Shift_JIS", Uint8Array.from([0x83, 0x65, 0x83, 0x58, 0x83, 0x67, 0x3b, 0x31]), "shift_jis", "テスト;1"],
    ["GB18030", Uint8Array.from([0xb9, 0xa4, 0xd7, 0xca, 0x3b, 0x31]), "gb18030", "工资;1"],
  ])("%s", (_name, bytes, encoding, text) => {
    expect(detectEncoding(bytes)).toBe(encoding);
    expect(decodeCsvBytes(bytes, encoding)).toBe(text);
  });

  it("decodes every offered encoding without failing on any byte", () => {
    const all = Uint8Array.from({ length: 256 }, (_, i) => i);
    for (const encoding of CSV_ENCODINGS) expect(typeof decodeCsvBytes(all, encoding)).toBe("string");
  });
});
