import { describe, expect, it } from "vitest";
import fc from "fast-check";
import {
  decodeBase64,
  decodedLength,
  decodeField,
  encodeBase64,
  parseEnvelope,
  saltHint,
  sealedEnvelope,
  serialiseEnvelope,
  type Envelope,
} from "./envelope";

const b64 = (n: number, fill = 7) => encodeBase64(new Uint8Array(n).fill(fill));

function envelope(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    version: 1,
    app: "money",
    kdf: "PBKDF2-SHA256",
    iterations: 600000,
    salt: b64(16),
    iv: b64(12),
    ciphertext: b64(40),
    ...overrides,
  };
}

describe("base64", () => {
  it.each([0, 1, 2, 3, 4, 5, 100, 70_000])("round-trips %i bytes", (n) => {
    const bytes = new Uint8Array(n).map((_, i) => (i * 37 + 11) & 0xff);
    const text = encodeBase64(bytes);
    expect(text).toBe(Buffer.from(bytes).toString("base64"));
    expect(Array.from(decodeBase64(text))).toEqual(Array.from(bytes));
  });
});

describe("parseEnvelope", () => {
  it("accepts a valid envelope in any member order and returns the fixed order", () => {
    const e = envelope();
    const reversed = JSON.stringify(Object.fromEntries(Object.entries(e).reverse()));
    const parsed = parseEnvelope(reversed, "money");
    expect(serialiseEnvelope(parsed)).toBe(JSON.stringify(e));
  });

  it("reads texts that only look like the stored form as a full JSON parse reads them", () => {
    const e = envelope();
    const stored = serialiseEnvelope(e as unknown as Envelope);
    const real = e.ciphertext as string;
    const cases: [string, string, string][] = [
      ["the stored form", stored, real],
      ["pretty printed", JSON.stringify(e, null, 2), real],
      // A member spelled with an escape is not the stored form: the full parse reads it.
      ["a member written with escapes", stored.replace('"app":"money"', '"app":"\\u006doney"'), real],
      [
        "a ciphertext with a JSON escape",
        stored.replace(`"ciphertext":"${real[0]}`, `"ciphertext":"\\u00${real.charCodeAt(0).toString(16)}`),
        real,
      ],
      [
        "two ciphertext members: the last counts",
        stored.replace('"ciphertext":"', `"ciphertext":"${b64(40, 1)}","ciphertext":"`),
        real,
      ],
    ];
    for (const [, text, ciphertext] of cases) {
      const parsed = parseEnvelope(text, "money");
      expect(serialiseEnvelope(parsed)).toBe(
        serialiseEnvelope({ ...(e as unknown as Envelope), ciphertext }),
      );
    }
    expect(() => parseEnvelope(stored.replace(/"}$/, '","note":"x"}'), "money")).toThrow(
      "Unexpected backup fields",
    );
    expect(() => parseEnvelope(stored.replace(/"}$/, ' "}'), "money")).toThrow("Invalid encrypted vault");
  });

  it.each<[string, Record<string, unknown> | string, string]>([
    ["another edition", envelope({ app: "notes" }), "Unsupported backup for this app"],
    ["version 2", envelope({ version: 2 }), "Unsupported backup for this app"],
    ["iterations as text", envelope({ iterations: "600000" }), "Unsupported backup for this app"],
    ["another kdf", envelope({ kdf: "scrypt" }), "Unsupported backup for this app"],
    ["an array", "[1]", "Unsupported backup for this app"],
    ["null", "null", "Unsupported backup for this app"],
    ["an extra note member", envelope({ note: "hi" }), "Unexpected backup fields"],
    [
      "a missing iv",
      (() => {
        const e = envelope();
        delete e.iv;
        return e;
      })(),
      "Unexpected backup fields",
    ],
    ["a salt of 15 bytes", envelope({ salt: b64(15) }), "Invalid encrypted vault"],
    ["an iv of 16 bytes", envelope({ iv: b64(16) }), "Invalid encrypted vault"],
    ["a ciphertext of 15 bytes", envelope({ ciphertext: b64(15) }), "Invalid encrypted vault"],
    ["a salt with a line break", envelope({ salt: b64(8) + "\n" + b64(8) }), "Invalid encrypted vault"],
    [
      "a salt with url-safe characters",
      envelope({ salt: "-_" + b64(16).slice(2) }),
      "Invalid encrypted vault",
    ],
    ["an empty iv", envelope({ iv: "" }), "Invalid encrypted vault"],
    ["a numeric ciphertext", envelope({ ciphertext: 12 }), "Invalid encrypted vault"],
    // Order matters: a wrong app wins over extra members and bad base64.
    [
      "wrong app and extra member",
      envelope({ app: "x", extra: 1, salt: "!" }),
      "Unsupported backup for this app",
    ],
    ["extra member and bad base64", envelope({ extra: 1, salt: "!" }), "Unexpected backup fields"],
  ])("refuses %s", (_name, doc, message) => {
    const text = typeof doc === "string" ? doc : JSON.stringify(doc);
    expect(() => parseEnvelope(text, "money")).toThrow(message);
  });

  it("lets a JSON parse error through as it is", () => {
    expect(() => parseEnvelope("{not json", "money")).toThrow(SyntaxError);
  });

  it("refuses a text above 96 MiB before parsing it", () => {
    const text = " ".repeat(100_663_297);
    expect(() => parseEnvelope(text, "money")).toThrow("Backup exceeds 96 MiB");
    expect(() => parseEnvelope(text.slice(1), "money")).toThrow(SyntaxError);
  });

  it("serialises compact JSON with the members in their fixed order", () => {
    const e = parseEnvelope(JSON.stringify(envelope()), "money") as Envelope;
    const text = serialiseEnvelope(e);
    expect(Object.keys(JSON.parse(text))).toEqual([
      "version",
      "app",
      "kdf",
      "iterations",
      "salt",
      "iv",
      "ciphertext",
    ]);
    expect(text).not.toMatch(/\s/);
  });
});

describe("serialiseEnvelope", () => {
  it("writes what JSON.stringify writes, for sealed, parsed and changed envelopes", () => {
    const fixedOrder = (e: Envelope) =>
      JSON.stringify({
        version: e.version,
        app: e.app,
        kdf: e.kdf,
        iterations: e.iterations,
        salt: e.salt,
        iv: e.iv,
        ciphertext: e.ciphertext,
      });
    const sealed = sealedEnvelope(
      "money",
      b64(16),
      new Uint8Array(12).fill(3),
      new Uint8Array(300).fill(250),
    );
    const parsed = parseEnvelope(JSON.stringify(envelope()), "money");
    // Changed after it was made: the ciphertext is no longer the one known to be base64.
    const changed = sealedEnvelope("money", b64(16), new Uint8Array(12), new Uint8Array(40));
    changed.ciphertext = 'quote " and \\ backslash';
    for (const e of [sealed, parsed, changed]) expect(serialiseEnvelope(e)).toBe(fixedOrder(e));
    expect(parseEnvelope(serialiseEnvelope(sealed), "money")).toEqual(sealed);
  });
});

describe("salt hint", () => {
  it("reads the salt from the head of the stored form, and nothing from other texts", () => {
    const stored = serialiseEnvelope(
      envelope({ salt: b64(16, 9), ciphertext: b64(4096) }) as unknown as Envelope,
    );
    const cases: [string, string | null][] = [
      [stored, b64(16, 9)],
      ["", null],
      ["not a vault", null],
      // Not the stored form: no hint, and the unlock derives after reading.
      [`{"pad":"${"x".repeat(600)}","salt":"${b64(16)}"}`, null],
      [stored.replace("{", "{ "), null],
    ];
    for (const [text, hint] of cases) expect(saltHint(text)).toBe(hint);
  });
});

describe("decoded length", () => {
  it("agrees with decoding for every length and padding", async () => {
    const { decodedLength } = await import("./envelope");
    for (let n = 0; n < 40; n++) {
      const text = encodeBase64(new Uint8Array(n).fill(200));
      expect(decodedLength(text)).toBe(n);
      expect(decodedLength(text.replace(/=+$/, ""))).toBe(n);
    }
    for (const bad of ["A", "AAAAA", "AA=", "AAA=="]) {
      expect(() => decodeBase64(bad)).toThrow();
      expect(decodedLength(bad)).toBe(-1);
    }
  });
});

describe("decoding a field in one pass", () => {
  const pattern = /^[A-Za-z0-9+/]+={0,2}$/;
  it("refuses exactly what the base64 pattern and the length rules refuse, and decodes the rest alike", () => {
    const text = fc.string({
      unit: fc.constantFrom(..."AQgw+/9z=", " ", "\t", "\n", "\r", "\f", "-", "_", "é", "\u0000"),
      maxLength: 14,
    });
    fc.assert(
      fc.property(text, (t) => {
        const before = pattern.test(t) && decodedLength(t) >= 0;
        const now = decodeField(t);
        expect(now !== null).toBe(before);
        if (now !== null) expect([...now]).toEqual([...decodeBase64(t)]);
      }),
      { numRuns: 3000 },
    );
  });
});
