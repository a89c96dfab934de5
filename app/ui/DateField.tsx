import "./date-field.css";
import { useId, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import {
  dateLayout,
  partAtCaret,
  partRange,
  readTypedDay,
  stepDay,
  writeDay,
  type DatePart,
} from "../dates/date-entry";
import { DateCalendar } from "./DateCalendar";
import { Icon } from "./icons";

export const INVALID_DATE_MESSAGE = "Enter a valid date";

export interface DateFieldProps {
  id?: string;
  /** A calendar day "YYYY-MM-DD", "" for none, or the text typed while it names no day. */
  value: string;
  /** Gets the day typed text names, "" when empty, or the typed text itself while it names none. */
  onChange: (value: string) => void;
  /** The regional format typed and shown; undefined writes days as "YYYY-MM-DD". */
  locale: string | undefined;
  today: string;
  className?: string;
  required?: boolean;
  disabled?: boolean;
  "aria-label"?: string;
  "aria-describedby"?: string | undefined;
  "aria-invalid"?: boolean | undefined;
  /** The field shows "Enter a valid date" itself once the caret leaves text that names no day. */
  ownError?: boolean;
}

const shown = (value: string, layout: ReturnType<typeof dateLayout>) =>
  readTypedDay(value, layout) === value && value !== "" ? writeDay(value, layout) : value;

/**
 * A date typed as text in the region's order (or ISO, or digits alone), the same in every
 * engine. Up and Down change the part under the caret by one; Alt+Down or the button opens
 * the calendar. Stored days stay "YYYY-MM-DD": the field never rewrites text while it is
 * typed, only when the caret leaves it or a key or the calendar changes the day.
 */
export function DateField({
  id: givenId,
  value,
  onChange,
  locale,
  today,
  className,
  required,
  disabled,
  ownError = true,
  ...aria
}: DateFieldProps) {
  const ownId = useId();
  const id = givenId ?? ownId;
  const errorId = `${ownId}-date-error`;
  const layout = dateLayout(locale);
  const [text, setText] = useState(() => shown(value, layout));
  const [seen, setSeen] = useState({ value, layout });
  const [error, setError] = useState(false);
  const [open, setOpen] = useState(false);
  const input = useRef<HTMLInputElement | null>(null);
  const wrap = useRef<HTMLDivElement | null>(null);
  const pendingPart = useRef<DatePart | null>(null);

  // A day set from outside (a reset, another window, a new region) replaces the text,
  // unless the text already names it.
  if (seen.value !== value || seen.layout !== layout) {
    setSeen({ value, layout });
    const typed = readTypedDay(text, layout);
    if (seen.layout !== layout || (typed !== value && text !== value)) {
      setText(shown(value, layout));
      setError(false);
    }
  }

  useLayoutEffect(() => {
    const part = pendingPart.current;
    if (part === null || !input.current) return;
    pendingPart.current = null;
    const [start, end] = partRange(layout, part);
    input.current.setSelectionRange(start, end);
  });

  const take = (day: string, part: DatePart | null) => {
    const next = writeDay(day, layout);
    setText(next);
    setError(false);
    pendingPart.current = part;
    if (day !== value) onChange(day);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.altKey && event.key === "ArrowDown") {
      event.preventDefault();
      setOpen(true);
      return;
    }
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
    event.preventDefault();
    const day = readTypedDay(text, layout);
    const caret = event.currentTarget.selectionStart ?? text.length;
    const part = text.trim() === "" ? "day" : partAtCaret(text, caret, layout);
    if (day === "" || day === null) {
      if (day === "") take(today, part);
      return;
    }
    take(stepDay(day, part, event.key === "ArrowUp" ? 1 : -1), part);
  };

  const invalid = aria["aria-invalid"] ?? (ownError && error ? true : undefined);
  const describedBy =
    [aria["aria-describedby"], ownError && error ? errorId : ""].filter(Boolean).join(" ") || undefined;

  return (
    <div className={className ? `date-field ${className}` : "date-field"} ref={wrap}>
      <div className="date-field-row">
        <input
          ref={input}
          id={id}
          type="text"
          inputMode="numeric"
          autoComplete="off"
          spellCheck={false}
          placeholder={layout.pattern}
          required={required}
          disabled={disabled}
          aria-label={aria["aria-label"]}
          aria-describedby={describedBy}
          aria-invalid={invalid}
          aria-keyshortcuts="ArrowUp ArrowDown Alt+ArrowDown"
          value={text}
          onChange={(event) => {
            const typed = event.target.value;
            setText(typed);
            const day = readTypedDay(typed, layout);
            if (day !== null) setError(false);
            onChange(day ?? typed);
          }}
          onKeyDown={onKeyDown}
          onBlur={() => {
            const day = readTypedDay(text, layout);
            if (day === null) setError(true);
            else if (day !== "") setText(writeDay(day, layout));
          }}
        />
        <button
          type="button"
          className="icon-button date-field-open"
          aria-label="Choose date"
          aria-haspopup="dialog"
          aria-expanded={open}
          disabled={disabled}
          onClick={() => setOpen((was) => !was)}
        >
          <Icon name="calendar" />
        </button>
      </div>
      {ownError && error ? (
        <p id={errorId} className="field-error">
          {INVALID_DATE_MESSAGE}
        </p>
      ) : null}
      {open ? (
        <DateCalendar
          value={readTypedDay(text, layout) || ""}
          today={today}
          locale={locale}
          anchor={wrap.current}
          onPick={(day) => {
            setOpen(false);
            take(day, null);
            input.current?.focus();
          }}
          onClose={(reason) => {
            setOpen(false);
            if (reason === "escape") input.current?.focus();
          }}
        />
      ) : null}
    </div>
  );
}
