// The vault content's JSON text sent to the sealing worker as pieces: the page gives
// every entry object of the content's lists (records, body pairs, activity entries,
// notebook entries) a token and sends the text of an entry only the first time; after
// that a save sends the layout (small literal texts and lists of tokens) and the texts
// of the entries that changed. The worker keeps the texts of the last layout and joins
// them into exactly JSON.stringify(content). Entries are never changed in place (a
// change makes a new object), which is what makes a token's text stay true.
// After an unlock the page primes the worker in small idle slices (`prime`), so the first
// save does not have to write every entry's text at once.
import { isWrittenObject, isWrittenList } from "./json-written";

/** Literal JSON text, or a list of entry tokens to be joined by commas. */
export type Segment = string | Int32Array;

export interface ContentPieces {
  segments: Segment[];
  /** Texts of entries the worker does not hold yet, by token. */
  added: [number, string][];
}

/** Joins pieces into the text, with the entry texts of `texts`. */
export function joinPieces(segments: readonly Segment[], texts: ReadonlyMap<number, string>): string {
  const out: string[] = [];
  for (const segment of segments) {
    if (typeof segment === "string") {
      out.push(segment);
      continue;
    }
    const list = new Array<string>(segment.length);
    for (let i = 0; i < segment.length; i++) {
      const text = texts.get(segment[i]!);
      if (text === undefined) throw new Error("Save failed. Check free space and export a backup.");
      list[i] = text;
    }
    out.push(list.join(","));
  }
  return out.join("");
}

/**
 * The page's side: tokens per entry object, and which tokens the worker holds. The page
 * keeps no texts: an entry is never changed in place, so a text the worker lacks is
 * written again from its object. Which tokens the worker holds is kept as stamps in
 * flat arrays (the layout a token was last used in, the layout it was primed after), so
 * a save over 30,000 entries builds no map and copies no text.
 */
export class PieceWriter {
  private readonly tokens = new WeakMap<object, number>();
  /** Per token: the number of the last layout that used it. */
  private usedIn = new Int32Array(1024);
  /** Per token: the number of the layout after which `prime` sent its text. */
  private primedAfter = new Int32Array(1024);
  /** Layouts written so far; the worker holds the texts of the last one and those primed since. */
  private layouts = 1;
  private nextToken = 1;

  private newToken(): number {
    const token = this.nextToken++;
    if (token >= this.usedIn.length) {
      const grow = (old: Int32Array) => {
        const next = new Int32Array(old.length * 2);
        next.set(old);
        return next;
      };
      this.usedIn = grow(this.usedIn);
      this.primedAfter = grow(this.primedAfter);
    }
    return token;
  }

  /** Whether the worker holds the token's text now (from the last layout, or primed since). */
  private holds(token: number): boolean {
    return this.usedIn[token] === this.layouts || this.primedAfter[token] === this.layouts;
  }

  /**
   * Writes the texts of the content's entries the worker does not hold yet, until `more`
   * says to stop; the caller posts `added` to the worker ahead of the next layout.
   */
  prime(content: unknown, more: () => boolean): { added: [number, string][]; done: boolean } {
    const added: [number, string][] = [];
    for (const items of entryLists(content)) {
      for (const item of items) {
        if (typeof item !== "object" || item === null) continue;
        const known = this.tokens.get(item);
        if (known !== undefined && this.holds(known)) continue;
        if (added.length % 32 === 0 && !more()) return { added, done: false };
        const token = known ?? this.newToken();
        this.tokens.set(item, token);
        this.primedAfter[token] = this.layouts;
        added.push([token, JSON.stringify(item) ?? "null"]);
      }
    }
    return { added, done: true };
  }

  /** The pieces of a content; from now on the worker is taken to hold its entries. */
  write(content: unknown): ContentPieces {
    const segments: Segment[] = [];
    const added: [number, string][] = [];
    const layout = this.layouts + 1;
    let literal = "";
    const flush = () => {
      if (literal !== "") segments.push(literal);
      literal = "";
    };
    const entryToken = (value: unknown): number => {
      const isObject = typeof value === "object" && value !== null;
      let token = isObject ? this.tokens.get(value) : undefined;
      if (token !== undefined && (this.usedIn[token] === layout || this.holds(token))) {
        this.usedIn[token] = layout;
        return token;
      }
      if (token === undefined) {
        token = this.newToken();
        if (isObject) this.tokens.set(value, token);
      }
      // As JSON.stringify writes an array element.
      added.push([token, JSON.stringify(value) ?? "null"]);
      this.usedIn[token] = layout;
      return token;
    };
    const list = (items: readonly unknown[]) => {
      literal += "[";
      flush();
      const tokens = new Int32Array(items.length);
      for (let i = 0; i < items.length; i++) tokens[i] = entryToken(items[i]);
      if (tokens.length > 0) segments.push(tokens);
      literal += "]";
    };
    const object = (doc: Record<string, unknown>, deeper: boolean) => {
      literal += "{";
      let first = true;
      for (const key of Object.keys(doc)) {
        const value = doc[key];
        const nested = deeper && key === "notebook" && isWrittenObject(value);
        const text = isWrittenList(value) || nested ? "" : JSON.stringify(value);
        // JSON.stringify leaves out members it cannot write (undefined, functions).
        if (text === undefined) continue;
        literal += `${first ? "" : ","}${JSON.stringify(key)}:`;
        first = false;
        if (isWrittenList(value)) list(value);
        else if (nested) object(value, false);
        else literal += text;
      }
      literal += "}";
    };
    try {
      if (isWrittenObject(content)) object(content, true);
      else literal += JSON.stringify(content) ?? "null";
    } catch (error) {
      // Tokens stamped by this unfinished layout must not pass for held: skipping a number
      // makes every text count as missing, and the next layout sends them all again.
      this.layouts = layout + 1;
      throw error;
    }
    flush();
    this.layouts = layout;
    return { segments, added };
  }
}

/** The entry lists `PieceWriter.write` gives tokens: the content's own and the notebook's. */
function entryLists(content: unknown): unknown[][] {
  if (!isWrittenObject(content)) return [];
  const lists: unknown[][] = [];
  for (const [key, value] of Object.entries(content)) {
    if (isWrittenList(value)) lists.push(value);
    else if (key === "notebook" && isWrittenObject(value)) {
      for (const inner of Object.values(value)) if (isWrittenList(inner)) lists.push(inner);
    }
  }
  return lists;
}

/** The worker's side: the texts of the last layout's entries. */
export class PieceReader {
  /** The texts of the last layout's entries, updated in place from one layout to the next. */
  private held = new Map<number, string>();
  private primed = new Map<number, string>();
  /** Per token: the number of the last layout that used it. */
  private usedIn = new Int32Array(1024);
  private layouts = 0;

  /** Texts the page sent ahead of its next layout. */
  hold(added: readonly [number, string][]): void {
    for (const [token, text] of added) this.primed.set(token, text);
  }

  read(pieces: ContentPieces): string {
    const held = this.held;
    for (const [token, text] of this.primed) held.set(token, text);
    this.primed = new Map();
    for (const [token, text] of pieces.added) held.set(token, text);
    const layout = ++this.layouts;
    let kept = 0;
    for (const segment of pieces.segments) {
      if (typeof segment === "string") continue;
      for (const token of segment) {
        if (!held.has(token)) continue;
        if (token >= this.usedIn.length) {
          const grown = new Int32Array(Math.max(token + 1, this.usedIn.length * 2));
          grown.set(this.usedIn);
          this.usedIn = grown;
        }
        if (this.usedIn[token] !== layout) kept++;
        this.usedIn[token] = layout;
      }
    }
    // Only the texts this layout uses stay held; most saves drop none, and then nothing is walked.
    if (kept < held.size) {
      for (const token of held.keys()) if (this.usedIn[token] !== layout) held.delete(token);
    }
    return joinPieces(pieces.segments, held);
  }
}
