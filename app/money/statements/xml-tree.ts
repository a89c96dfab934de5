// A small XML reader for statement files: elements with their local names (prefixes
// dropped), attributes, text and the line each element opens on. It reads the well-formed
// subset statements use and refuses the rest with a message naming the line; no DTDs,
// no external entities, nothing fetched.

import { StatementReadError, TURNS_PER_STEP, type Steps } from "./statement-types";

export interface XmlElement {
  name: string;
  attrs: Record<string, string>;
  children: XmlElement[];
  text: string;
  line: number;
}

const ENTITIES: Readonly<Record<string, string>> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };

function decodeEntities(text: string, line: number): string {
  if (!text.includes("&")) return text;
  return text.replace(/&(#x[0-9a-fA-F]+|#\d+|[A-Za-z]+);?/g, (whole, name: string) => {
    if (name.startsWith("#")) {
      const code = name[1] === "x" ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10);
      if (!Number.isFinite(code) || code > 0x10ffff)
        throw new StatementReadError(`Invalid character reference on line ${line}`);
      return String.fromCodePoint(code);
    }
    const known = ENTITIES[name];
    if (known === undefined) throw new StatementReadError(`Unknown entity &${name}; on line ${line}`);
    return known;
  });
}

function localName(name: string): string {
  const colon = name.indexOf(":");
  return colon >= 0 ? name.slice(colon + 1) : name;
}

const NAME_RE = /^[A-Za-z_][\w.:-]*/;
const ATTR_RE = /\s*([A-Za-z_][\w.:-]*)\s*=\s*("([^"]*)"|'([^']*)')/y;

const NO_ATTRS: Readonly<Record<string, string>> = Object.freeze({});
const LT = 60; // "<"
const SLASH = 47; // "/"
const BANG = 33; // "!"
const QUESTION = 63; // "?"

/** Parses the text into its root element. */
export function* parseXml(text: string): Steps<XmlElement> {
  let pos = 0;
  let line = 1;
  // Lines are counted by jumping from one line feed to the next: statements hold far fewer
  // line feeds than characters.
  let nextLf = text.indexOf("\n");
  const advance = (to: number) => {
    while (nextLf >= 0 && nextLf < to) {
      line++;
      nextLf = text.indexOf("\n", nextLf + 1);
    }
    pos = to;
  };
  const root: XmlElement = { name: "", attrs: NO_ATTRS, children: [], text: "", line: 1 };
  const stack: XmlElement[] = [root];
  // The text gathered so far inside each open element.
  const texts: string[] = [""];
  let turns = 0;
  while (pos < text.length) {
    if (++turns % TURNS_PER_STEP === 0) yield;
    if (text.charCodeAt(pos) !== LT) {
      const lt = text.indexOf("<", pos);
      const end = lt < 0 ? text.length : lt;
      texts[texts.length - 1] += decodeEntities(text.slice(pos, end), line);
      advance(end);
      continue;
    }
    const second = text.charCodeAt(pos + 1);
    if (second === BANG && text.startsWith("<!--", pos)) {
      const close = text.indexOf("-->", pos + 4);
      if (close < 0) throw new StatementReadError(`A comment opened on line ${line} is not closed`);
      advance(close + 3);
    } else if (second === BANG && text.startsWith("<![CDATA[", pos)) {
      const close = text.indexOf("]]>", pos + 9);
      if (close < 0) throw new StatementReadError(`A CDATA section opened on line ${line} is not closed`);
      texts[texts.length - 1] += text.slice(pos + 9, close);
      advance(close + 3);
    } else if (second === QUESTION) {
      const close = text.indexOf("?>", pos + 2);
      if (close < 0) throw new StatementReadError(`A declaration opened on line ${line} is not closed`);
      advance(close + 2);
    } else if (second === BANG) {
      throw new StatementReadError(`Document type declarations are not read (line ${line})`);
    } else if (second === SLASH) {
      const close = text.indexOf(">", pos);
      if (close < 0) throw new StatementReadError(`The file ends inside a closing tag on line ${line}`);
      const name = text.slice(pos + 2, close).trim();
      const open = stack[stack.length - 1] as XmlElement;
      if (stack.length === 1)
        throw new StatementReadError(`Closing </${name}> on line ${line} has no opening tag`);
      if (localName(name) !== open.name) {
        throw new StatementReadError(
          `Closing </${name}> on line ${line} does not match <${open.name}> opened on line ${open.line}`,
        );
      }
      open.text = (texts.pop() as string).trim();
      stack.pop();
      advance(close + 1);
    } else {
      const close = text.indexOf(">", pos);
      if (close < 0) throw new StatementReadError(`The file ends inside a tag on line ${line}`);
      let inner = text.slice(pos + 1, close);
      const selfClosing = inner.endsWith("/");
      if (selfClosing) inner = inner.slice(0, -1);
      const nameMatch = NAME_RE.exec(inner);
      if (!nameMatch) throw new StatementReadError(`Invalid tag on line ${line}`);
      const element: XmlElement = {
        name: localName(nameMatch[0]),
        attrs: NO_ATTRS,
        children: [],
        text: "",
        line,
      };
      if (nameMatch[0].length < inner.length) {
        let rest = inner.slice(nameMatch[0].length);
        const attrs: Record<string, string> = {};
        while (rest.trim() !== "") {
          ATTR_RE.lastIndex = 0;
          const attr = ATTR_RE.exec(rest);
          if (!attr) throw new StatementReadError(`Invalid attribute in <${element.name}> on line ${line}`);
          attrs[localName(attr[1] as string)] = decodeEntities(attr[3] ?? attr[4] ?? "", line);
          rest = rest.slice(attr[0].length);
        }
        element.attrs = attrs;
      }
      (stack[stack.length - 1] as XmlElement).children.push(element);
      if (!selfClosing) {
        stack.push(element);
        texts.push("");
      }
      advance(close + 1);
    }
  }
  if (stack.length > 1) {
    const open = stack[stack.length - 1] as XmlElement;
    throw new StatementReadError(`The file ends before </${open.name}> (opened on line ${open.line})`);
  }
  const top = root.children[0];
  if (!top || root.children.length > 1) throw new StatementReadError("The file holds no single XML document");
  return top;
}

export function child(element: XmlElement | undefined, ...path: string[]): XmlElement | undefined {
  let at = element;
  for (const name of path) at = at?.children.find((c) => c.name === name);
  return at;
}

export function children(element: XmlElement | undefined, name: string): XmlElement[] {
  return element ? element.children.filter((c) => c.name === name) : [];
}

export function textAt(element: XmlElement | undefined, ...path: string[]): string {
  return child(element, ...path)?.text ?? "";
}
