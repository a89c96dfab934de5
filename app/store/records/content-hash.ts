// Etag of a body: the Git blob SHA-1 of its UTF-8 text, lower-case hex, synchronous.
//
//   contentHash("")  // "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391"
import { sha1 } from "js-sha1";

const encoder = new TextEncoder();

export function contentHash(text: string): string {
  const bytes = encoder.encode(text);
  return sha1.create().update(`blob ${bytes.length}\0`).update(bytes).hex();
}
