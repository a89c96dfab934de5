import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { base64ByteLength, decodeBase64, encodeBase64 } from "./base64";

describe("base64", () => {
  it("matches the platform's encoding and round-trips any bytes", () => {
    fc.assert(
      fc.property(fc.uint8Array({ maxLength: 40000 }), (bytes) => {
        const text = encodeBase64(bytes);
        expect(text).toBe(Buffer.from(bytes).toString("base64"));
        expect(base64ByteLength(text)).toBe(bytes.length);
        expect(decodeBase64(text)).toEqual(bytes);
      }),
      { numRuns: 60 },
    );
  });

  it.each(["abc", "ab=c", "a===", "ab c", "ab-_", "=abc", "abcd="])("rejects %j", (text) => {
    expect(base64ByteLength(text)).toBe(-1);
    expect(() => decodeBase64(text)).toThrow();
  });
});
