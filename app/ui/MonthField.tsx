import { useState, type KeyboardEvent } from "react";
import { monthLayout, readTypedMonth, stepMonth, writeMonth } from "../dates/month-entry";

export interface MonthFieldProps {
  /** The selected month, "YYYY-MM". */
  value: string;
  /** Gets each whole month the text names; text that names none changes nothing. */
  onChange: (month: string) => void;
  /** The regional format typed and shown; undefined writes months as "YYYY-MM". */
  locale: string | undefined;
  className?: string;
  disabled?: boolean;
  "aria-label"?: string;
}

/**
 * A month typed as text in the region's order (or ISO), the same in every engine: the text
 * stays as typed, a whole month in it is taken at once, Up and Down step a month, and when
 * the caret leaves, the field shows the selected month again.
 */
export function MonthField({ value, onChange, locale, className, disabled, ...aria }: MonthFieldProps) {
  const layout = monthLayout(locale);
  const [text, setText] = useState(() => writeMonth(value, layout));
  const [seen, setSeen] = useState({ value, layout: layout.pattern });
  // A month set from outside (the bar's buttons, a new region) replaces the text, unless the
  // text already names it.
  if (seen.value !== value || seen.layout !== layout.pattern) {
    setSeen({ value, layout: layout.pattern });
    if (seen.layout !== layout.pattern || readTypedMonth(text, layout, true) !== value) {
      setText(writeMonth(value, layout));
    }
  }

  const take = (month: string) => {
    setText(writeMonth(month, layout));
    if (month !== value) onChange(month);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
    event.preventDefault();
    const from = readTypedMonth(text, layout, true) ?? value;
    take(stepMonth(from, event.key === "ArrowUp" ? 1 : -1));
  };

  return (
    <input
      type="text"
      inputMode="numeric"
      autoComplete="off"
      spellCheck={false}
      className={className}
      placeholder={layout.pattern}
      disabled={disabled}
      aria-label={aria["aria-label"]}
      aria-keyshortcuts="ArrowUp ArrowDown"
      value={text}
      onChange={(event) => {
        const typed = event.target.value;
        setText(typed);
        const month = readTypedMonth(typed, layout);
        if (month !== null && month !== value) onChange(month);
      }}
      onBlur={() => {
        const month = readTypedMonth(text, layout, true);
        if (month !== null) take(month);
        else setText(writeMonth(value, layout));
      }}
      onKeyDown={onKeyDown}
    />
  );
}
