// Styles, default looks and keyword lists of the lexers in StockLexers.h.
#include "rlang/StockLexers.h"

#include <QByteArray>

#include <string>

namespace kest {
namespace {

// Supplies the style names, default looks and keyword lists through which QScintilla drives the
// lexers, each query being answered by style or set number. A description decides whether a style
// exists at all: an empty one leaves it out, so its colours are never applied. Colour, paper and
// font queries answer for the styles that stand out and pass the rest to a base class or, for PHP,
// to an embedded HTML lexer. That HTML lexer class is also the source of the VBScript and PHP
// keyword lists, while the assembly lists are literals. Plain text is the exception, as it does
// its own styling.
QFont styled(QFont font, bool bold, bool italic = false)
{
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// QScintilla's HTML lexer already carries the VBScript and PHP keyword lists (sets 3 and 5).
const char* htmlKeywords(int set)
{
    // The lists are copied into statics because callers get a bare pointer: it has to stay valid
    // after the temporary HTML lexer is gone, and the copy is made only on the first call.
    static const QByteArray vbscript = QByteArray(QsciLexerHTML().keywords(3));
    static const QByteArray php = QByteArray(QsciLexerHTML().keywords(5));
    if (set == 3)
        return vbscript.constData();
    if (set == 5)
        return php.constData();
    // Null tells QScintilla that there is no list for this set.
    return nullptr;
}

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kPurple(0x80, 0x00, 0x80);
const QColor kOlive(0x80, 0x80, 0x00);
const QColor kMaroon(0x80, 0x00, 0x00);
// Background for strings still open at the end of their line, shared by the VBScript and assembly
// lexers.
const QColor kUnclosedPaper(0xe0, 0xc0, 0xe0);

} // namespace

// ---- VBScript

QString VBScriptLexer::description(int style) const
{
    // A style added to the enum needs a case here too, since the empty string returned for unknown
    // numbers makes QScintilla skip the style.
    switch (style) {
    case Default: return tr("Default");
    case Comment: return tr("Comment");
    case Number: return tr("Number");
    case Keyword: return tr("Keyword");
    case String: return tr("String");
    case Preprocessor: return tr("Pre-processor");
    case Operator: return tr("Operator");
    case Identifier: return tr("Identifier");
    case Date: return tr("Date");
    case UnclosedString: return tr("Unclosed string");
    default: return QString();
    }
}

// Default, Operator, Identifier and UnclosedString have no colour of their own and take the base
// class's; an unclosed string is told apart by its paper instead.
QColor VBScriptLexer::defaultColor(int style) const
{
    switch (style) {
    case Comment: return kGreen;
    case Number: case Date: return kTeal;
    case Keyword: return kNavy;
    case String: return kPurple;
    case Preprocessor: return kOlive;
    default: return QsciLexer::defaultColor(style);
    }
}

QColor VBScriptLexer::defaultPaper(int style) const
{
    return style == UnclosedString ? kUnclosedPaper : QsciLexer::defaultPaper(style);
}

// Bold and italic are both set explicitly on the base font, so a style that is neither Keyword nor
// Comment comes out upright and at normal weight.
QFont VBScriptLexer::defaultFont(int style) const
{
    return styled(QsciLexer::defaultFont(style), style == Keyword, style == Comment);
}

// Set numbers belong to the lexer that is asked: the VBScript words are set 3 of the hypertext
// lexer but set 1 of the "vbscript" lexer, hence the change of number.
const char* VBScriptLexer::keywords(int set) const
{
    return set == 1 ? htmlKeywords(3) : nullptr;
}

// ---- x86 assembly

QString AsmLexer::description(int style) const
{
    // As with VBScript, these names both label the styles and make them exist; a number outside
    // the enum yields an empty string.
    switch (style) {
    case Default: return tr("Default");
    case Comment: return tr("Comment");
    case Number: return tr("Number");
    case String: return tr("String");
    case Operator: return tr("Operator");
    case Identifier: return tr("Identifier");
    case CpuInstruction: return tr("CPU instruction");
    case FpuInstruction: return tr("FPU instruction");
    case Register: return tr("Register");
    case Directive: return tr("Directive");
    case DirectiveOperand: return tr("Directive operand");
    case CommentBlock: return tr("Comment block");
    case Character: return tr("Character");
    case UnclosedString: return tr("Unclosed string");
    case ExtendedInstruction: return tr("Extended instruction");
    case CommentDirective: return tr("Comment directive");
    default: return QString();
    }
}

// Related styles share a colour: the three instruction kinds are navy, the three comment kinds
// green. Default, Operator, Identifier and UnclosedString fall through to the base class.
QColor AsmLexer::defaultColor(int style) const
{
    switch (style) {
    case Comment: case CommentBlock: case CommentDirective: return kGreen;
    case Number: return kTeal;
    case String: case Character: return kPurple;
    case CpuInstruction: case FpuInstruction: case ExtendedInstruction: return kNavy;
    case Register: return kMaroon;
    case Directive: case DirectiveOperand: return kOlive;
    default: return QsciLexer::defaultColor(style);
    }
}

// Paper differs from the base class for one style only, the unclosed string.
QColor AsmLexer::defaultPaper(int style) const
{
    return style == UnclosedString ? kUnclosedPaper : QsciLexer::defaultPaper(style);
}

// Bold separates CPU instructions from the FPU and extended ones of the same navy, and directives
// from their operands of the same olive. Comment directives stay upright, unlike the other two
// comment styles.
QFont AsmLexer::defaultFont(int style) const
{
    return styled(QsciLexer::defaultFont(style), style == CpuInstruction || style == Directive,
                  style == Comment || style == CommentBlock);
}

const char* AsmLexer::keywords(int set) const
{
    // The lexer compares lower-cased words.
    switch (set) {
    // Set 1 feeds the CPU instruction style. Scintilla tests the sets in a fixed order and the
    // first hit wins, so "cmpsd", present here and in set 6, is shown as a CPU instruction. In all
    // these lists adjacent literals are joined by the language, so each line but the last must end
    // in a space: without it "clc" and "cld" would merge into "clccld".
    case 1:
        return "aaa aad aam aas adc add and bound bsf bsr bswap bt btc btr bts call cbw cdq cdqe clc "
               "cld cli clts cmc cmova cmovae cmovb cmovbe cmovc cmove cmovg cmovge cmovl cmovle cmovna "
               "cmovnae cmovnb cmovnbe cmovnc cmovne cmovng cmovnge cmovnl cmovnle cmovno cmovnp cmovns "
               "cmovnz cmovo cmovp cmovpe cmovpo cmovs cmovz cmp cmps cmpsb cmpsd cmpsw cmpxchg "
               "cmpxchg8b cpuid cqo cwd cwde daa das dec div enter hlt idiv imul in inc ins insb insd "
               "insw int int3 into invd invlpg iret iretd ja jae jb jbe jc jcxz je jecxz jg jge jl jle "
               "jmp jna jnae jnb jnbe jnc jne jng jnge jnl jnle jno jnp jns jnz jo jp jpe jpo js jz "
               "lahf lar lds lea leave les lfs lgdt lgs lidt lldt lmsw lock lods lodsb lodsd lodsw loop "
               "loope loopne loopnz loopz lsl lss ltr mov movs movsb movsd movsw movsx movzx mul neg "
               "nop not or out outs outsb outsd outsw pop popa popad popf popfd push pusha pushad "
               "pushf pushfd rcl rcr rdmsr rdpmc rdtsc rep repe repne repnz repz ret retf retn rol ror "
               "rsm sahf sal sar sbb scas scasb scasd scasw seta setae setb setbe setc sete setg setge "
               "setl setle setna setnae setnb setnbe setnc setne setng setnge setnl setnle setno setnp "
               "setns setnz seto setp setpe setpo sets setz sgdt shl shld shr shrd sidt sldt smsw stc "
               "std sti stos stosb stosd stosw str sub syscall sysenter sysexit sysret test ud2 verr "
               "verw wait wbinvd wrmsr xadd xchg xlat xlatb xor";
    // Set 2 feeds the FPU instruction style.
    case 2:
        return "f2xm1 fabs fadd faddp fbld fbstp fchs fclex fcmovb fcmovbe fcmove fcmovnb fcmovnbe "
               "fcmovne fcmovnu fcmovu fcom fcomi fcomip fcomp fcompp fcos fdecstp fdiv fdivp fdivr "
               "fdivrp ffree fiadd ficom ficomp fidiv fidivr fild fimul fincstp finit fist fistp fisub "
               "fisubr fld fld1 fldcw fldenv fldl2e fldl2t fldlg2 fldln2 fldpi fldz fmul fmulp fnclex "
               "fninit fnop fnsave fnstcw fnstenv fnstsw fpatan fprem fprem1 fptan frndint frstor "
               "fsave fscale fsin fsincos fsqrt fst fstcw fstenv fstp fstsw fsub fsubp fsubr fsubrp "
               "ftst fucom fucomi fucomip fucomp fucompp fwait fxam fxch fxtract fyl2x fyl2xp1";
    // Set 3 feeds the register style.
    case 3:
        return "ah al ax bh bl bp bpl bx ch cl cr0 cr2 cr3 cr4 cs cx dh di dil dl dr0 dr1 dr2 dr3 dr6 "
               "dr7 ds dx eax ebp ebx ecx edi edx es esi esp fs gs mm0 mm1 mm2 mm3 mm4 mm5 mm6 mm7 r8 "
               "r9 r10 r11 r12 r13 r14 r15 rax rbp rbx rcx rdi rdx rsi rsp si sil sp spl ss st st0 st1 "
               "st2 st3 st4 st5 st6 st7 xmm0 xmm1 xmm2 xmm3 xmm4 xmm5 xmm6 xmm7";
    // Set 4 feeds the directive style. Scintilla's assembly lexer counts '.' and '?' as word
    // characters, so entries such as ".code" and ".data?" have to be spelled with them to match.
    case 4:
        return ".186 .286 .286p .386 .386p .486 .486p .586 .686 .8086 .8087 .code .const .data .data? "
               ".exit .fardata .listall .model .nolist .radix .stack .startup align assume at "
               "byte catstr comm comment db dd df dosseg dq dt dw dword echo else elseif end endif endm "
               "endp ends equ even exitm extern externdef extrn for forc fword goto group if ifdef "
               "ifndef include includelib instr invoke irp irpc label local macro name offset option "
               "org page proc proto public purge qword real4 real8 real10 record repeat rept sbyte "
               "sdword segment seg size sizestr struc struct substr subtitle sword tbyte textequ title "
               "typedef union while word";
    // Set 5 feeds the directive operand style and is tested after set 4, so "byte", which is in
    // both, is shown as a directive.
    case 5:
        return "abs all assumes at basic byte c carry? casemap common compact cpu dotname emulator "
               "epilogue error export expr16 expr32 far far16 far32 farstack flat forceframe fortran "
               "high highword huge language large length lengthof low lowword lroffset medium memory "
               "near near16 near32 nearstack nodotname noemulator nokeyword noljmp nom510 none "
               "nonunique nooldmacros nooldstructs noreadonly noscoped nosignextend nothing "
               "notpublic oldmacros oldstructs os_dos overflow? para parity? pascal private "
               "prologue ptr public readonly req scoped setif2 short sign? small stack stdcall "
               "syscall tiny type use16 use32 vararg zero?";
    // Set 6 feeds the extended instruction style and is the last one tested: a word listed in an
    // earlier set never gets this style.
    case 6:
        return "addpd addps addsd addss andnpd andnps andpd andps cmppd cmpps cmpsd cmpss comisd comiss "
               "cvtdq2pd cvtdq2ps cvtpd2dq cvtpd2ps cvtps2dq cvtps2pd cvtsd2si cvtsd2ss cvtsi2sd "
               "cvtsi2ss cvtss2sd cvtss2si divpd divps divsd divss emms maxpd maxps maxsd maxss minpd "
               "minps minsd minss movapd movaps movd movdqa movdqu movhlps movhpd movhps movlhps "
               "movlpd movlps movmskpd movmskps movntdq movntpd movntps movq movss movupd movups "
               "mulpd mulps mulsd mulss orpd orps packssdw packsswb packuswb paddb paddd paddq paddsb "
               "paddsw paddusb paddusw paddw pand pandn pavgb pavgw pcmpeqb pcmpeqd pcmpeqw pcmpgtb "
               "pcmpgtd pcmpgtw pmaddwd pmaxsw pmaxub pminsw pminub pmulhw pmullw por psadbw pshufd "
               "pslld psllq psllw psrad psraw psrld psrlq psrlw psubb psubd psubq psubsb psubsw "
               "psubusb psubusw psubw punpckhbw punpckhdq punpckhwd punpcklbw punpckldq punpcklwd "
               "pxor rcpps rcpss rsqrtps rsqrtss shufpd shufps sqrtpd sqrtps sqrtsd sqrtss subpd "
               "subps subsd subss ucomisd ucomiss unpckhpd unpckhps unpcklpd unpcklps xorpd xorps";
    default:
        return nullptr;
    }
}

// ---- PHP

QString PhpLexer::description(int style) const
{
    // The complex variable style lies outside the run of PHP styles, so it needs its own test.
    if (style == ComplexVariable)
        return tr("PHP complex variable");
    // Only the PHP part of the hypertext lexer's styles gets a name. Tag, attribute and script
    // styles return an empty string below and so do not exist for this lexer.
    if (style == PhpStart || (style >= FirstPhpStyle && style <= LastPhpStyle))
        return m_html.description(style);
    return QString();
}

// No range check is needed for the looks, since styles without a description are not coloured. The
// complex variable style works here because HtmlLexer maps it to the PHP variable style.
QColor PhpLexer::defaultColor(int style) const
{
    return m_html.defaultColor(style);
}

QColor PhpLexer::defaultPaper(int style) const
{
    return m_html.defaultPaper(style);
}

QFont PhpLexer::defaultFont(int style) const
{
    return m_html.defaultFont(style);
}

// The "phpscript" lexer shares the hypertext lexer's set numbering, so PHP words stay set 5 here,
// unlike the VBScript list.
const char* PhpLexer::keywords(int set) const
{
    return set == 5 ? htmlKeywords(5) : nullptr;
}

// ---- plain text

const char* PlainLexer::wordCharacters() const
{
    // Built once and kept static, because the returned pointer must outlive the call. The counter
    // is an int so that it can pass 255 and end the loop. Codes 33 to 255 without the comma give
    // 222 characters; none is zero, so the C string is not cut short.
    static const std::string characters = [] {
        std::string all;
        for (int c = '!'; c <= 255; ++c)
            if (c != ',')
                all += static_cast<char>(c);
        return all;
    }();
    return characters.c_str();
}

// Style 0 is the only one with a name, which makes it the only style of this lexer.
QString PlainLexer::description(int style) const
{
    return style == 0 ? tr("Default") : QString();
}

void PlainLexer::styleText(int start, int end)
{
    // An empty or reversed range is dropped before a zero or negative length can reach setStyling.
    if (end <= start)
        return;
    // startStyling sets the position from which setStyling then counts, so the order matters. The
    // end is exclusive: a range from 10 to 25 styles 15 positions.
    startStyling(start);
    setStyling(end - start, 0);
}

// ---- HTML

QString HtmlLexer::description(int style) const
{
    return style == PhpComplexVariableStyle ? tr("PHP complex variable") : QsciLexerHTML::description(style);
}

// The complex variable style borrows the looks of the ordinary PHP variable style, here and in the
// paper and font below. The substitution happens before the base class is asked, so every other
// style passes through unchanged.
QColor HtmlLexer::defaultColor(int style) const
{
    return QsciLexerHTML::defaultColor(style == PhpComplexVariableStyle ? PHPVariable : style);
}

QColor HtmlLexer::defaultPaper(int style) const
{
    return QsciLexerHTML::defaultPaper(style == PhpComplexVariableStyle ? PHPVariable : style);
}

QFont HtmlLexer::defaultFont(int style) const
{
    return QsciLexerHTML::defaultFont(style == PhpComplexVariableStyle ? PHPVariable : style);
}

} // namespace kest
